// Faults at the file layer: while a file_faults scope is alive, the
// program's file calls (platform/file_calls.h) are the system's, except that
// the Nth call on a file in the watched folder fails with EIO. Calls are
// counted in the order the program makes them, so running an operation with
// N = 1, 2, 3 ... until no call fails makes each of its opens, reads,
// writes, moves, the flush at the end, the sync, each close and the rename
// fail in turn. A close that fails still closes, as the system's does; a
// write that fails stores nothing.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <set>
#include <string>

#include "platform/file_calls.h"

class file_faults {
public:
    // Every call on files under folder (an absolute path) counts; the
    // failing_call-th fails (0: none fails, the calls are only counted),
    // leaving error. Given only ("write", "sync" ...), only calls of that
    // kind count.
    file_faults(std::string folder, int failing_call, int error = EIO, const char* only = nullptr) {
        state() = {};
        state().folder = std::move(folder);
        if (!state().folder.empty() && state().folder.back() != '/') state().folder += '/';
        state().fail_at = failing_call;
        state().error = error;
        state().only = only != nullptr ? only : "";
        previous_ = set_file_calls(&calls);
    }
    ~file_faults() { set_file_calls(previous_); }
    file_faults(const file_faults&) = delete;
    file_faults& operator=(const file_faults&) = delete;

    // How many calls (of the one kind, where given) were made on the
    // folder's files, and which one failed
    // ("" when none did).
    int calls_made() const { return state().count; }
    const std::string& failed_call() const { return state().failed; }

private:
    struct watch {
        std::string folder;
        int fail_at = 0;
        int error = EIO;
        std::string only;
        int count = 0;
        std::string failed;
        std::set<int> fds;
    };
    static watch& state() {
        static watch w;
        return w;
    }
    static const file_calls& real() { return system_file_calls(); }

    static bool watched(const char* path) {
        std::string full = path;
        if (full.empty() || full[0] != '/') {
            char cwd[PATH_MAX];
            if (!getcwd(cwd, sizeof cwd)) return false;
            full = std::string(cwd) + "/" + full;
        }
        return full.compare(0, state().folder.size(), state().folder) == 0;
    }
    // Counts a call; true when it is the one to fail.
    static bool fails(const char* what) {
        if (!state().only.empty() && state().only != what) return false;
        if (++state().count != state().fail_at) return false;
        state().failed = what;
        errno = state().error;
        return true;
    }

    static int open(const char* path, int flags, mode_t mode) {
        if (!watched(path)) return real().open(path, flags, mode);
        if (fails("open")) return -1;
        const int fd = real().open(path, flags, mode);
        if (fd >= 0) state().fds.insert(fd);
        return fd;
    }
    static int open_temporary(char* pattern) {
        if (!watched(pattern)) return real().open_temporary(pattern);
        if (fails("open_temporary")) return -1;
        const int fd = real().open_temporary(pattern);
        if (fd >= 0) state().fds.insert(fd);
        return fd;
    }
    static ssize_t read(int fd, void* buffer, size_t size) {
        if (state().fds.count(fd) && fails("read")) return -1;
        return real().read(fd, buffer, size);
    }
    static ssize_t read_at(int fd, void* buffer, size_t size, off_t offset) {
        if (state().fds.count(fd) && fails("read_at")) return -1;
        return real().read_at(fd, buffer, size, offset);
    }
    static ssize_t write(int fd, const void* data, size_t size) {
        if (state().fds.count(fd) && fails("write")) return -1;
        return real().write(fd, data, size);
    }
    static off_t seek(int fd, off_t offset, int whence) {
        if (state().fds.count(fd) && fails("seek")) return -1;
        return real().seek(fd, offset, whence);
    }
    static int sync(int fd) {
        if (state().fds.count(fd) && fails("sync")) return -1;
        return real().sync(fd);
    }
    static int close(int fd) {
        if (!state().fds.erase(fd)) return real().close(fd);
        const bool failing = fails("close");
        const int result = real().close(fd);
        if (!failing) return result;
        errno = state().error;
        return -1;
    }
    static int rename(const char* from, const char* to) {
        if (watched(from) && fails("rename")) return -1;
        return real().rename(from, to);
    }

    static constexpr file_calls calls = {open, open_temporary, read, read_at, write, seek, sync, close, rename};
    const file_calls* previous_;
};

// A folder in which no new file can be made: the calls below refuse every
// file created beside the target, as such a folder does, and hand the rest
// on to the calls that were in use.
class closed_folder {
public:
    explicit closed_folder(int refusal = EACCES) {
        below() = &current_file_calls();
        error() = refusal;
        previous = set_file_calls(&calls);
    }
    ~closed_folder() { set_file_calls(previous); }
    closed_folder(const closed_folder&) = delete;
    closed_folder& operator=(const closed_folder&) = delete;

private:
    static const file_calls*& below() {
        static const file_calls* calls = nullptr;
        return calls;
    }
    static int& error() {
        static int e = EACCES;
        return e;
    }
    static int open(const char* path, int flags, mode_t mode) {
        if ((flags & O_EXCL) != 0) {
            errno = error();
            return -1;
        }
        return below()->open(path, flags, mode);
    }
    static int open_temporary(char*) {
        errno = error();
        return -1;
    }
    static ssize_t read(int fd, void* b, size_t n) { return below()->read(fd, b, n); }
    static ssize_t read_at(int fd, void* b, size_t n, off_t at) { return below()->read_at(fd, b, n, at); }
    static ssize_t write(int fd, const void* d, size_t n) { return below()->write(fd, d, n); }
    static off_t seek(int fd, off_t at, int whence) { return below()->seek(fd, at, whence); }
    static int sync(int fd) { return below()->sync(fd); }
    static int close(int fd) { return below()->close(fd); }
    static int rename(const char* from, const char* to) { return below()->rename(from, to); }
    static constexpr file_calls calls = {open, open_temporary, read, read_at, write, seek, sync, close, rename};
    const file_calls* previous;
};
