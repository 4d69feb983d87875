// A whole walk of a tree read ahead on a thread of its own: the steps of a
// directory_walk that enters every sub-directory it lists (or none), in the
// walk's own order, while the caller works on the steps already read. A
// catalogue of a million files then makes its cards while the next
// directories are listed and stated.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/directory_search.h"

// One step of the walk.
struct walk_step {
    enum kind_t : uint8_t {
        entry,  // an entry of the current directory, in name order
        down,   // the walk went into the directory of the entry just before
        up,     // the current directory is done: back in the one above
    };
    kind_t kind = entry;
    dos_entry item;  // the entry; for down, the directory's entry again
};

class walk_ahead {
public:
    // attrib as for directory_walk; enter: whether each sub-directory listed
    // is entered, as directory_walk::enter enters it (one that cannot be
    // entered is passed over, with no down step).
    walk_ahead(unsigned attrib, bool enter);
    // Stops the reading where it is and waits for its thread.
    ~walk_ahead();
    walk_ahead(const walk_ahead&) = delete;
    walk_ahead& operator=(const walk_ahead&) = delete;

    // As directory_walk::open_root, on the caller's thread; on 0 the
    // reading starts.
    unsigned open_root(const std::string& path);
    // The next step; none once the root directory is done. It stays valid
    // until the next call.
    const walk_step* next();

private:
    struct state;
    std::unique_ptr<state> d;
};
