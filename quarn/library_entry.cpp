// Loading and unloading. The library keeps no state of its own: its
// load-time entry only reports success, and WEP, called when it is unloaded,
// leaves the clean-up to the run time.
#include "quarn/library_entry.h"

#include "quarn/quarn_entries.h"

namespace {

int16_t load_status = 0;

int16_t library_init() { return 1; }

__attribute__((constructor)) void on_load() { load_status = library_init(); }

__attribute__((destructor)) void on_unload() { WEP(0); }

}  // namespace

int16_t quarn_load_status() { return load_status; }

int16_t WEP(int16_t exit_kind) {
    (void)exit_kind;
    return 1;
}
