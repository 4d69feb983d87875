// File streams in byte mode: reading from the file's bytes held in memory,
// and writing through a temporary file that is renamed over the target only
// once it is whole.
#include "cards/byte_stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>

#include "platform/file_calls.h"

namespace {

// A stdio stream over fd whose writes, moves and close all go through the
// file calls in use, so that a test can make any one of them fail.
ssize_t call_write(void* cookie, const char* data, size_t size) {
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(cookie));
    size_t done = 0;
    while (done < size) {
        const ssize_t n = current_file_calls().write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // stdio takes a short count as the failure it is.
    return static_cast<ssize_t>(done);
}

int call_seek(void* cookie, off64_t* offset, int whence) {
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(cookie));
    const off_t at = current_file_calls().seek(fd, static_cast<off_t>(*offset), whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
}

int call_close(void* cookie) {
    return current_file_calls().close(static_cast<int>(reinterpret_cast<intptr_t>(cookie))) == 0 ? 0 : EOF;
}

FILE* stream_through_calls(int fd, const char* mode) {
    const cookie_io_functions_t calls = {nullptr, call_write, call_seek, call_close};
    return fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), mode, calls);
}

bool seek_file(FILE* f, uint64_t offset) {
    if (!f || offset > static_cast<uint64_t>(INT64_MAX)) return false;
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

uint64_t tell_file(FILE* f) {
    const off_t at = f ? ftello(f) : -1;
    return at < 0 ? BYTE_STREAM_NO_POSITION : static_cast<uint64_t>(at);
}

// Reading: the Cardfile reader moves from each index entry to its card's data
// and back, and a stdio stream would throw its buffer away and read again at
// every move. This stream holds the file's bytes itself instead: a file of up
// to WHOLE_FILE_LIMIT bytes in one buffer filled by one read, a larger one in
// a few windows loaded where the reads go. Every copy out of a buffer stays
// within what was read into it.
constexpr uint64_t WHOLE_FILE_LIMIT = 1u << 20;
constexpr size_t WINDOW_SIZE = 256u << 10;
constexpr size_t WINDOW_COUNT = 4;

class reading_file_stream final : public byte_stream {
public:
    reading_file_stream(int fd, uint64_t size)
        : fd_(fd),
          size_(size),
          window_size_(size <= WHOLE_FILE_LIMIT ? static_cast<size_t>(size) : WINDOW_SIZE),
          window_count_(size <= WHOLE_FILE_LIMIT ? 1 : WINDOW_COUNT) {}
    ~reading_file_stream() override { discard(); }

    size_t read(void* buffer, size_t size) override {
        auto* out = static_cast<unsigned char*>(buffer);
        // Most reads are a few bytes inside the window read from last.
        if (last_ && at_ >= last_->start && at_ - last_->start < last_->length &&
            size <= last_->length - (at_ - last_->start)) {
            std::memcpy(out, last_->bytes.get() + (at_ - last_->start), size);
            last_->used = ++clock_;
            at_ += size;
            return size;
        }
        size_t done = 0;
        while (done < size) {
            // A read of a window or more, where no window holds it, goes
            // straight from the file into the buffer: a whole file read at
            // once is not first copied into a window of its size.
            if (fd_ >= 0 && size - done >= window_size_ && at_ < size_ && !holding(at_)) {
                const size_t n =
                    fill(out + done, static_cast<size_t>(std::min<uint64_t>(size - done, size_ - at_)), at_);
                done += n;
                at_ += n;
                if (n == 0 || at_ >= size_) break;
                continue;
            }
            window* w = window_at(at_);
            if (!w) break;
            last_ = w;
            const size_t offset = static_cast<size_t>(at_ - w->start);  // less than w->length
            const size_t n = std::min(size - done, w->length - offset);
            std::memcpy(out + done, w->bytes.get() + offset, n);
            done += n;
            at_ += n;
        }
        return done;
    }
    size_t write(const void*, size_t) override { return 0; }
    bool seek(uint64_t offset) override {
        if (fd_ < 0 || offset > static_cast<uint64_t>(INT64_MAX)) return false;
        at_ = offset;
        return true;
    }
    uint64_t tell() override { return at_; }
    bool commit() override {
        discard();
        return true;
    }
    void discard() override {
        if (fd_ >= 0) current_file_calls().close(fd_);
        fd_ = -1;
        for (auto& w : windows_) w = window{};
        last_ = nullptr;
    }

private:
    struct window {
        std::unique_ptr<unsigned char[]> bytes;  // window_size_ bytes once allocated
        uint64_t start = 0;
        size_t length = 0;  // bytes read into it; 0 while it holds none
        uint64_t used = 0;  // when it was last read from, for the choice of one to reload
    };

    // The window that holds the byte at offset, if one does.
    window* holding(uint64_t offset) {
        for (size_t k = 0; k < window_count_; ++k) {
            window& w = windows_[k];
            if (w.length != 0 && offset >= w.start && offset - w.start < w.length) return &w;
        }
        return nullptr;
    }

    // The window holding the byte at offset, loaded when no window holds it;
    // none past the end of the file, or when it cannot be read.
    window* window_at(uint64_t offset) {
        if (fd_ < 0 || offset >= size_) return nullptr;
        if (window* held = holding(offset)) {
            held->used = ++clock_;
            return held;
        }
        window* oldest = &windows_[0];
        for (size_t k = 1; k < window_count_; ++k)
            if (windows_[k].used < oldest->used) oldest = &windows_[k];
        window& w = *oldest;
        if (!w.bytes) w.bytes.reset(new (std::nothrow) unsigned char[window_size_]);
        if (!w.bytes) return nullptr;
        w.start = offset - offset % window_size_;
        w.length = fill(w.bytes.get(), static_cast<size_t>(std::min<uint64_t>(window_size_, size_ - w.start)), w.start);
        w.used = ++clock_;
        // A file that shrank since it was opened ends where its bytes end.
        if (offset - w.start >= w.length) return nullptr;
        return &w;
    }

    // Up to size bytes from offset; fewer only at the file's end or on a failure.
    size_t fill(unsigned char* dest, size_t size, uint64_t offset) {
        size_t got = 0;
        while (got < size) {
            const ssize_t n =
                current_file_calls().read_at(fd_, dest + got, size - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        return got;
    }

    int fd_;
    const uint64_t size_;  // as the file was when opened
    const size_t window_size_;
    const size_t window_count_;
    window windows_[WINDOW_COUNT];
    window* last_ = nullptr;  // the window the last read came from
    uint64_t at_ = 0;
    uint64_t clock_ = 0;
};

}  // namespace

void sync_folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

namespace {

class replacing_file_stream final : public byte_stream {
public:
    replacing_file_stream(FILE* f, int fd, std::string temp_path, std::string target)
        : file_(f), fd_(fd), temp_path_(std::move(temp_path)), target_(std::move(target)) {}
    ~replacing_file_stream() override { discard(); }

    size_t read(void*, size_t) override { return 0; }
    size_t write(const void* data, size_t size) override { return file_ ? fwrite(data, 1, size, file_) : 0; }
    bool seek(uint64_t offset) override { return seek_file(file_, offset); }
    uint64_t tell() override { return tell_file(file_); }

    bool commit() override {
        if (!file_) return false;
        // Every step must succeed before the target is replaced: a full disk
        // shows up at the flush or the sync as often as at a write.
        // The error number of the first step that failed is the one kept for
        // the caller: the close and the removal after it may change it.
        int error = flush_error_;
        bool whole = error == 0 && fflush(file_) == 0;
        if (!whole && error == 0) error = errno;
        whole = whole && current_file_calls().sync(fd_) == 0;
        if (!whole && error == 0) error = errno;
        const bool closed = fclose(file_) == 0;
        if (!closed && whole) error = errno;
        whole = closed && whole;
        file_ = nullptr;
        if (whole && current_file_calls().rename(temp_path_.c_str(), target_.c_str()) != 0) {
            whole = false;
            error = errno;
        }
        if (!whole) {
            discard();
            errno = error;
            return false;
        }
        temp_path_.clear();
        if (!folder_sync_left_) sync_folder_of(target_);
        return true;
    }

    void start_commit() override {
        if (!file_ || started_) return;
        started_ = true;
        // A flush that failed stays failed: stdio would not write the lost
        // bytes again, and the commit must not take the file for whole.
        if (fflush(file_) != 0) {
            flush_error_ = errno != 0 ? errno : EIO;
            return;
        }
        // Only a hint: the commit's sync is what makes the bytes durable.
        sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    }

    void leave_folder_sync() override { folder_sync_left_ = true; }

    void discard() override {
        if (file_) fclose(file_);
        file_ = nullptr;
        if (!temp_path_.empty()) unlink(temp_path_.c_str());
        temp_path_.clear();
    }

private:
    FILE* file_;
    int fd_;                         // file_'s, for the sync
    bool started_ = false;           // start_commit was called
    int flush_error_ = 0;            // the errno of start_commit's flush, when it failed
    bool folder_sync_left_ = false;  // the folder's sync is the caller's
    std::string temp_path_;          // empty once renamed or removed
    std::string target_;
};

// Writing into the file itself, for a folder that lets no new file be made
// beside it. Nothing touches the file until commit: the new bytes gather in
// memory, and commit writes them over the old ones. Bytes past the old end
// go first, so that a full disk shows before any old byte is overwritten;
// when any call fails, the old bytes and length are written back, so a
// failed save leaves the file as it was.
class in_place_file_stream final : public byte_stream {
public:
    explicit in_place_file_stream(std::string target) : target_(std::move(target)) {}

    size_t read(void*, size_t) override { return 0; }
    size_t write(const void* data, size_t size) override {
        if (!open_ || size > bytes_.max_size() - at_) return 0;
        if (at_ + size > bytes_.size()) bytes_.resize(at_ + size);
        std::memcpy(&bytes_[at_], data, size);
        at_ += size;
        return size;
    }
    // The writers move only within what they wrote, so a move past it is
    // refused rather than held as a gap in memory.
    bool seek(uint64_t offset) override {
        if (!open_ || offset > bytes_.size()) return false;
        at_ = static_cast<size_t>(offset);
        return true;
    }
    uint64_t tell() override { return open_ ? at_ : BYTE_STREAM_NO_POSITION; }

    bool commit() override {
        if (!open_) return false;
        open_ = false;
        const file_calls& calls = current_file_calls();
        const int fd = calls.open(target_.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0) return false;
        std::string old;
        bool ok = read_all(fd, &old);
        // The error number of the call that failed is kept for the caller
        // over the calls that put the old bytes back and close the file.
        int error = ok ? 0 : errno;
        if (ok) {
            const size_t kept = std::min(old.size(), bytes_.size());
            ok = write_at(fd, kept, bytes_.data() + kept, bytes_.size() - kept) &&
                 write_at(fd, 0, bytes_.data(), kept) &&
                 (bytes_.size() >= old.size() || ftruncate(fd, static_cast<off_t>(bytes_.size())) == 0) &&
                 calls.sync(fd) == 0;
            if (!ok) {
                error = errno;
                // Whatever of the new bytes reached the file goes again.
                [[maybe_unused]] const bool restored = write_at(fd, 0, old.data(), old.size()) &&
                                                       ftruncate(fd, static_cast<off_t>(old.size())) == 0 &&
                                                       calls.sync(fd) == 0;
            }
        }
        // Once the sync has gone through, the new bytes are in the file, so a
        // close that fails afterwards changes nothing.
        calls.close(fd);
        bytes_.clear();
        if (!ok) errno = error;
        return ok;
    }
    void discard() override {
        open_ = false;
        bytes_.clear();
    }

private:
    static bool read_all(int fd, std::string* out) {
        char chunk[65536];
        for (;;) {
            const ssize_t n = current_file_calls().read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) return true;
            out->append(chunk, static_cast<size_t>(n));
        }
    }
    static bool write_at(int fd, size_t offset, const char* data, size_t size) {
        if (size == 0) return true;
        if (current_file_calls().seek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
        while (size > 0) {
            const ssize_t n = current_file_calls().write(fd, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }

    std::string target_;
    std::string bytes_;
    size_t at_ = 0;
    bool open_ = true;
};

in_place_consent installed_consent = nullptr;

std::unique_ptr<byte_stream> open_reading(const char* path) {
    // Opened without blocking, so that a pipe with no writer cannot hold the
    // program up before it has even been looked at.
    const int fd = current_file_calls().open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // Only a regular file holds a Cardfile. A folder opens on this system but
    // has no bytes, and a pipe or a device would make the reader wait for
    // bytes that may never come: each is a file that cannot be opened, not a
    // damaged one.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    // From here on reads wait for their bytes, as file reads do.
    const int status_flags = fcntl(fd, F_GETFL);
    if (status_flags != -1) fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK);
    return std::make_unique<reading_file_stream>(fd, static_cast<uint64_t>(st.st_size));
}

// Temporary files are named ".tavrin-PID-SERIAL-RANDOM.tmp": the writer's
// process id, its count of files, and eight hex digits.
constexpr const char* TEMP_PREFIX = ".tavrin-";
constexpr const char* TEMP_SUFFIX = ".tmp";

// The process id in a name of that pattern, or 0 for any other name.
long temporary_writer(const std::string& name) {
    const size_t prefix = std::strlen(TEMP_PREFIX);
    const size_t suffix = std::strlen(TEMP_SUFFIX);
    if (name.size() <= prefix + suffix || name.compare(0, prefix, TEMP_PREFIX) != 0 ||
        name.compare(name.size() - suffix, suffix, TEMP_SUFFIX) != 0)
        return 0;
    const std::string middle = name.substr(prefix, name.size() - prefix - suffix);
    // PID-SERIAL-RANDOM: two runs of decimal digits and one of eight hex digits.
    const size_t first = middle.find('-');
    const size_t second = first == std::string::npos ? first : middle.find('-', first + 1);
    if (second == std::string::npos || middle.size() - second - 1 != 8) return 0;
    auto all = [&](size_t from, size_t to, const char* set) {
        if (from >= to) return false;
        for (size_t i = from; i < to; ++i)
            if (!std::strchr(set, middle[i])) return false;
        return true;
    };
    if (first > 10 || !all(0, first, "0123456789") || !all(first + 1, second, "0123456789") ||
        !all(second + 1, middle.size(), "0123456789abcdef"))
        return 0;
    return std::strtol(middle.substr(0, first).c_str(), nullptr, 10);
}

// A save killed between creating its temporary file and the rename leaves
// that file beside the target. Such a file is removed before the next save in
// its folder, but only when its writer is gone: no process of its id lives,
// and no one holds the lock that every writer keeps on its file while it
// writes (which also covers a writer on another machine sharing the folder).
// Only the user's own regular files are touched.
void remove_leftovers(const std::string& folder) {
    const std::string dir = folder.empty() ? "." : folder;
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (const dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        const long pid = temporary_writer(name);
        if (pid <= 0 || pid > INT_MAX || pid == static_cast<long>(getpid())) continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        close(fd);
    }
    closedir(d);
}

// A new file beside the target, under a name of its own. Created with mode
// 0666 like any file fopen makes, so the user's umask applies to it. The
// writer holds a lock on it for as long as the file is open.
int create_temporary(const std::string& folder, std::string& name) {
    static std::mt19937 random(std::random_device{}());
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, "%s%ld-%u-%08x%s", TEMP_PREFIX, static_cast<long>(getpid()), ++serial,
                      static_cast<unsigned>(random()), TEMP_SUFFIX);
        name = folder + suffix;
        const int fd = current_file_calls().open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Nobody else knows the name yet, so the lock is never refused;
            // without it the file is only kept safe by the writer's id.
            flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) return fd;
    }
    return -1;
}

std::unique_ptr<byte_stream> open_replacing(const char* path) {
    std::string target = path;
    // A link is followed, so that the file it names is replaced and the link
    // stays.
    struct stat st {};
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = realpath(path, nullptr);
        if (real) {
            target = real;
            free(real);
        }
    }
    const bool exists = stat(target.c_str(), &st) == 0;
    // What could not have been opened for writing is not replaced either.
    if (exists && (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0)) return nullptr;

    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    remove_leftovers(folder);
    std::string temp;
    const int fd = create_temporary(folder, temp);
    if (fd < 0) {
        // A folder that lets no new file be made holds a file that may still
        // be written: only writing into it can save it, and only when the
        // user accepts that it is not replaced whole.
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM) && installed_consent != nullptr &&
            installed_consent(target.c_str()))
            return std::make_unique<in_place_file_stream>(std::move(target));
        errno = error;
        return nullptr;
    }
    if (exists) {
        // The replacement keeps the permissions of the file it replaces and,
        // where the writer may hand it over, its owner; failing either still
        // leaves a sound file.
        [[maybe_unused]] const bool kept = fchmod(fd, st.st_mode & 07777) == 0 && fchown(fd, st.st_uid, st.st_gid) == 0;
    }
    FILE* f = stream_through_calls(fd, "wb");
    if (!f) {
        close(fd);
        unlink(temp.c_str());
        return nullptr;
    }
    return std::make_unique<replacing_file_stream>(f, fd, std::move(temp), std::move(target));
}

byte_stream_opener installed_opener = open_file_stream;

}  // namespace

std::unique_ptr<byte_stream> open_file_stream(const char* path, int16_t mode) {
    if (!path) return nullptr;
    return mode == BYTE_STREAM_WRITE ? open_replacing(path) : open_reading(path);
}

std::unique_ptr<byte_stream> open_byte_stream(const char* path, int16_t mode) { return installed_opener(path, mode); }

byte_stream_opener set_byte_stream_opener(byte_stream_opener opener) {
    const byte_stream_opener previous = installed_opener;
    installed_opener = opener ? opener : open_file_stream;
    return previous;
}

in_place_consent set_in_place_consent(in_place_consent consent) {
    const in_place_consent previous = installed_consent;
    installed_consent = consent;
    return previous;
}
