#include "platform/walk_ahead.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Steps pass between the threads in blocks of this many, and at most
// blocks_ahead blocks wait, so that the reading runs ahead a bounded way.
constexpr size_t block_steps = 512;
constexpr size_t blocks_ahead = 32;

}  // namespace

struct walk_ahead::state {
    explicit state(unsigned attrib, bool enter_all) : walk(attrib), enter(enter_all) {}

    directory_walk walk;
    const bool enter;

    // The caller's side: the block being read and where in it.
    std::vector<walk_step> current;
    size_t at = 0;
    bool finished = false;

    // Shared between the threads.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<walk_step>> ready;   // blocks read, in order
    std::vector<std::vector<walk_step>> spare;  // blocks read out, for reuse
    bool reading_done = false;                  // the last block is among ready
    bool stop = false;                          // the caller wants no more
    std::thread reader;
    bool threaded = false;

    // Appends the walk's next steps to out, up to a block; false once the
    // whole tree is in.
    bool read_some(std::vector<walk_step>* out) {
        while (out->size() < block_steps) {
            const dos_entry* e = walk.next();
            if (e == nullptr) {
                if (!walk.leave()) return false;
                out->push_back({walk_step::up, {}});
                continue;
            }
            out->push_back({walk_step::entry, *e});
            if (enter && e->attrib == A_SUBDIR) {
                const dos_entry& listed = out->back().item;
                if (walk.enter(listed.name) == 0) out->push_back({walk_step::down, listed});
            }
        }
        return true;
    }

    std::vector<walk_step> fresh_block() {
        std::vector<walk_step> block;
        {
            std::lock_guard<std::mutex> held(lock);
            if (!spare.empty()) {
                block = std::move(spare.back());
                spare.pop_back();
            }
        }
        block.clear();
        block.reserve(block_steps + 1);
        return block;
    }

    void read_all() {
        for (;;) {
            std::vector<walk_step> block = fresh_block();
            const bool more = read_some(&block);
            std::unique_lock<std::mutex> held(lock);
            changed.wait(held, [&] { return stop || ready.size() < blocks_ahead; });
            if (stop) return;
            ready.push_back(std::move(block));
            if (!more) reading_done = true;
            changed.notify_all();
            if (!more) return;
        }
    }

    // The next block for the caller: from the reader, or read here when no
    // thread could be started. false at the end of the tree.
    bool take_block() {
        if (!threaded) {
            if (reading_done) return false;
            current.clear();
            reading_done = !read_some(&current);
            return !current.empty() || !reading_done;
        }
        std::unique_lock<std::mutex> held(lock);
        if (!current.empty()) spare.push_back(std::move(current));
        changed.wait(held, [&] { return !ready.empty() || reading_done; });
        if (ready.empty()) return false;
        current = std::move(ready.front());
        ready.pop_front();
        changed.notify_all();
        return true;
    }
};

walk_ahead::walk_ahead(unsigned attrib, bool enter) : d(std::make_unique<state>(attrib, enter)) {}

walk_ahead::~walk_ahead() {
    if (!d->threaded) return;
    {
        std::lock_guard<std::mutex> held(d->lock);
        d->stop = true;
    }
    d->changed.notify_all();
    d->reader.join();
}

unsigned walk_ahead::open_root(const std::string& path) {
    const unsigned result = d->walk.open_root(path);
    if (result != 0 || d->threaded) return result;
    // A system that starts no thread has the steps read as they are asked for.
    try {
        d->reader = std::thread([s = d.get()] { s->read_all(); });
        d->threaded = true;
    } catch (const std::system_error&) {
        d->threaded = false;
    }
    return 0;
}

const walk_step* walk_ahead::next() {
    while (!d->finished) {
        if (d->at < d->current.size()) return &d->current[d->at++];
        d->at = 0;
        if (!d->take_block()) {
            d->finished = true;
            d->current.clear();
        }
    }
    return nullptr;
}
