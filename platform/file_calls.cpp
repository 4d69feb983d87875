#include "platform/file_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

int system_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int system_open_temporary(char* pattern) { return ::mkstemp(pattern); }

const file_calls system_calls = {
    system_open, system_open_temporary, ::read, ::pread, ::write, ::lseek, ::fsync, ::close, ::rename,
};

const file_calls* installed = &system_calls;

}  // namespace

const file_calls& current_file_calls() { return *installed; }

const file_calls& system_file_calls() { return system_calls; }

const file_calls* set_file_calls(const file_calls* calls) {
    const file_calls* previous = installed;
    installed = calls ? calls : &system_calls;
    return previous;
}
