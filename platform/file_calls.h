// The system calls through which the program's readers and writers reach
// their files: the Cardfile and text streams and the profile. Tests replace
// them to make any one call fail (the Nth write, the flush at the end, the
// sync, the close, the rename) and check that nothing is lost.
#pragma once

#include <sys/types.h>

struct file_calls {
    int (*open)(const char* path, int flags, mode_t mode);
    // Creates and opens a file of a unique name made from a pattern ending in
    // XXXXXX, as mkstemp does.
    int (*open_temporary)(char* pattern);
    ssize_t (*read)(int fd, void* buffer, size_t size);
    ssize_t (*read_at)(int fd, void* buffer, size_t size, off_t offset);
    ssize_t (*write)(int fd, const void* data, size_t size);
    off_t (*seek)(int fd, off_t offset, int whence);
    int (*sync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The calls in use: the system's, unless a test has installed others.
const file_calls& current_file_calls();
// The system's own calls, for a test's replacements to pass on to.
const file_calls& system_file_calls();
// Installs calls (none restores the system's) and returns what it replaces.
const file_calls* set_file_calls(const file_calls* calls);
