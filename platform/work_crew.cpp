#include "platform/work_crew.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Indexes are taken a few at a time, so that the threads do not meet at the
// counter for every call.
constexpr size_t batch = 8;

}  // namespace

struct work_crew::state {
    std::mutex lock;
    std::condition_variable wake;  // a job came, or the crew ends
    std::condition_variable done;  // the last helper in the job left it
    std::vector<std::thread> threads;
    const std::function<void(size_t)>* job = nullptr;
    size_t count = 0;
    std::atomic<size_t> next{0};
    unsigned long generation = 0;  // counts the jobs handed out
    unsigned active = 0;           // helpers inside the current job
    bool ending = false;

    void take_part(const std::function<void(size_t)>& work, size_t total) {
        for (;;) {
            const size_t first = next.fetch_add(batch, std::memory_order_relaxed);
            if (first >= total) return;
            const size_t last = std::min(total, first + batch);
            for (size_t k = first; k < last; ++k) work(k);
        }
    }

    bool work_left() const { return next.load(std::memory_order_relaxed) < count; }

    // Each helper that joins a job wakes one more while work is left, so
    // that the thread handing out the job pays for one wake, not for all.
    void serve() {
        unsigned long seen = 0;
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            wake.wait(held, [&] { return ending || (generation != seen && work_left()); });
            if (ending) return;
            seen = generation;
            ++active;
            const std::function<void(size_t)>& work = *job;
            const size_t total = count;
            held.unlock();
            if (next.load(std::memory_order_relaxed) + 2 * batch < total) wake.notify_one();
            take_part(work, total);
            held.lock();
            if (--active == 0) done.notify_one();
        }
    }
};

work_crew::work_crew(unsigned helpers) : d(std::make_unique<state>()) {
    for (unsigned k = 0; k < helpers; ++k) {
        // A system that starts no further thread leaves the work to fewer.
        try {
            d->threads.emplace_back([s = d.get()] { s->serve(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

work_crew::~work_crew() {
    {
        std::lock_guard<std::mutex> held(d->lock);
        d->ending = true;
    }
    d->wake.notify_all();
    for (std::thread& t : d->threads) t.join();
}

void work_crew::run(size_t count, const std::function<void(size_t)>& job) {
    if (d->threads.empty() || count <= batch) {
        for (size_t k = 0; k < count; ++k) job(k);
        return;
    }
    {
        std::lock_guard<std::mutex> held(d->lock);
        d->job = &job;
        d->count = count;
        d->next.store(0, std::memory_order_relaxed);
        ++d->generation;
    }
    d->wake.notify_one();
    d->take_part(job, count);
    // Every index is taken; the helpers still in the job finish theirs.
    std::unique_lock<std::mutex> held(d->lock);
    d->done.wait(held, [&] { return d->active == 0; });
    d->job = nullptr;
    d->count = 0;
}

unsigned work_crew::helpers() const { return unsigned(d->threads.size()); }

unsigned work_crew::helpers_for_machine(unsigned limit) {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min(cores - 1, limit);
}
