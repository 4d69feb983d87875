// The Windows profile services over INI files in the user's configuration
// folder. Reads take the file as it is on disk; every write re-reads the file
// under an advisory lock, changes its keys, writes the whole text beside the
// file and renames it into place, so that two programs writing at once keep
// each other's keys and a crash leaves the old file whole. A batch gathers
// many writes into one such rewrite. The file is UTF-8, the program's
// strings Windows-1252: names and values are converted on their way through.
#include "platform/profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <map>
#include <optional>
#include <vector>

#include "platform/file_calls.h"
#include "platform/home_directory.h"
#include "platform/profile_charset.h"
#include "platform/profile_store.h"
#include "platform/profile_testing.h"

namespace {

// A profile larger than this is not a profile that this program wrote or a
// user edited; it is treated as damaged.
constexpr off_t max_profile_size = 4 * 1024 * 1024;

profile_write_hook write_hook = nullptr;

// Why the last write of a profile failed, for the program to tell the user.
std::string write_failure;

bool failed(const std::string& path, const std::string& why) {
    write_failure = path + ": " + why;
    return false;
}

bool failed_with_errno(const std::string& path) { return failed(path, std::strerror(errno)); }

// The new text of a profile is written to its name followed by this and six
// random characters, then renamed into place.
constexpr const char* temp_suffix = ".new-";

void run_hook(const char* stage) {
    if (write_hook != nullptr) write_hook(stage);
}

// What reading the file gave: its text, nothing when it is absent, or
// unusable when it exists but cannot be read or is not a text profile.
struct profile_file {
    bool usable = true;
    std::string bytes;
};

profile_file read_profile(const std::string& path) {
    profile_file result;
    // Not blocking: a profile name that holds a pipe must not stop the
    // program until someone writes into it. A regular file reads as usual.
    const file_calls& calls = current_file_calls();
    int fd = calls.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd < 0) {
        result.usable = (errno == ENOENT);
        return result;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > max_profile_size) {
        calls.close(fd);
        result.usable = false;
        return result;
    }
    char chunk[8192];
    for (;;) {
        ssize_t n = calls.read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || static_cast<off_t>(result.bytes.size()) + n > max_profile_size) {
            result.usable = false;
            break;
        }
        if (n == 0) break;
        result.bytes.append(chunk, static_cast<size_t>(n));
    }
    if (calls.close(fd) != 0) result.usable = false;
    // A zero byte never stands in a text profile: the file is damaged.
    if (result.bytes.find('\0') != std::string::npos) result.usable = false;
    if (!result.usable) result.bytes.clear();
    return result;
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = current_file_calls().write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // A write that stores nothing and gives no reason has no room left.
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool make_directories(const std::string& dir) {
    if (dir.empty()) return true;
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !make_directories(dir.substr(0, slash))) return false;
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string parent_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A profile that is a symbolic link is rewritten where the link points, so
// that the rename keeps the link.
std::string real_target(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

class file_lock {
public:
    explicit file_lock(const std::string& path) {
        fd = current_file_calls().open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return;
        while (flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(fd);
                fd = -1;
                return;
            }
        }
    }
    ~file_lock() {
        if (fd >= 0) close(fd);  // closing releases the lock
    }
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;
    bool held() const { return fd >= 0; }

private:
    int fd = -1;
};

// Puts text in place of the file at path: written to a new file beside it,
// flushed, then renamed over it. The old file stays whole until the rename.
// The file is synced before the rename, so that a crash never leaves an
// empty profile in place of the old one; the folder is not synced after it:
// until the file system commits the rename on its own, the old profile
// stands whole, and one sync per write is enough for a file of options.
bool replace_file(const std::string& path, const std::string& text, mode_t mode) {
    const file_calls& calls = current_file_calls();
    std::string temp = path + temp_suffix + "XXXXXX";
    int fd = calls.open_temporary(temp.data());
    if (fd < 0) return failed_with_errno(path);
    // The first call that fails gives the reason.
    int error = 0;
    auto step = [&error](bool done) {
        if (!done && error == 0) error = errno != 0 ? errno : EIO;
        return done;
    };
    size_t half = text.size() / 2;
    errno = 0;
    bool ok = step(fchmod(fd, mode) == 0) && step(write_all(fd, text.data(), half));
    run_hook("half-written");
    ok = ok && step(write_all(fd, text.data() + half, text.size() - half));
    ok = ok && step(calls.sync(fd) == 0);
    ok = step(calls.close(fd) == 0) && ok;
    run_hook("written");
    ok = ok && step(calls.rename(temp.c_str(), path.c_str()) == 0);
    if (!ok) {
        unlink(temp.c_str());
        return failed(path, std::strerror(error));
    }
    return true;
}

// The new text of a writer that died before its rename is left beside the
// profile. Whoever holds the lock knows that no writer is at work, so every
// such file it finds is a leftover.
void remove_leftovers(const std::string& path) {
    std::string dir = parent_of(path);
    size_t slash = path.find_last_of('/');
    std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + temp_suffix;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    while (struct dirent* entry = readdir(d)) {
        std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool temp_name = true;
        for (size_t i = prefix.size(); i < name.size(); ++i)
            if (!std::isalnum(static_cast<unsigned char>(name[i]))) temp_name = false;
        if (temp_name) unlink((dir + "/" + name).c_str());
    }
    closedir(d);
}

// The file a profile call means: win.ini, or a private file named relative
// to the profile folder. Backslashes in a private name separate folders.
std::string profile_path(const char* file) {
    if (file == nullptr) return profile_directory() + "/win.ini";
    std::string name = file;
    for (char& c : name)
        if (c == '\\') c = '/';
    if (!name.empty() && name[0] == '/') return name;
    return profile_directory() + "/" + name;
}

int copy_out(const std::string& text, char* destination, int size) {
    size_t n = text.size();
    if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
    return static_cast<int>(n);
}

// Names, each with its terminator, and one more terminator after the last;
// a list that does not fit is cut at a whole name, as Windows gives size - 2.
int copy_names(const std::vector<std::string>& names, char* destination, int size) {
    if (size < 2) {
        destination[0] = '\0';
        return 0;
    }
    size_t used = 0;
    size_t room = static_cast<size_t>(size) - 1;  // the final terminator
    for (const std::string& name : names) {
        if (used + name.size() + 1 > room) {
            destination[used] = '\0';
            return size - 2;
        }
        std::memcpy(destination + used, name.c_str(), name.size() + 1);
        used += name.size() + 1;
    }
    destination[used] = '\0';
    return static_cast<int>(used);
}

int parse_int(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

// One change to a profile text, with names and value already as the file
// holds them.
struct profile_change {
    // add_key sets a key only where the file does not hold it yet.
    enum kind_t { set_key, add_key, remove_key, remove_section } kind;
    std::string section;
    std::string key;
    std::string value;
};

void apply(profile_text& text, const profile_change& change) {
    switch (change.kind) {
    case profile_change::set_key: text.set_encoded(change.section, change.key, change.value); break;
    case profile_change::add_key:
        if (!text.value(change.section, change.key)) text.set_encoded(change.section, change.key, change.value);
        break;
    case profile_change::remove_key: text.remove_key(change.section, change.key); break;
    case profile_change::remove_section: text.remove_section(change.section); break;
    }
}

// Puts the changes into the file in one rewrite, under the lock, on the text
// as it is now on disk; a text that comes out the same is not written.
bool commit(const std::string& path, const std::vector<profile_change>& changes) {
    if (!make_directories(parent_of(path))) return failed_with_errno(parent_of(path));
    file_lock lock(path + ".lock");
    if (!lock.held()) return failed_with_errno(path + ".lock");
    remove_leftovers(path);

    profile_file current = read_profile(path);
    // A damaged profile is left as it is.
    if (!current.usable) return failed(path, "the file cannot be read as a profile");
    profile_text text(current.bytes);
    for (const profile_change& change : changes) apply(text, change);
    std::string bytes = text.bytes();
    if (bytes == current.bytes) return true;

    mode_t mode = 0600;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    return replace_file(path, bytes, mode);
}

// An open batch: each file's text as first read, with the batch's changes
// applied, and the changes to be committed at its end.
struct batched_file {
    bool usable = true;
    std::optional<profile_text> text;
    std::vector<profile_change> changes;
};

struct batch_state {
    int depth = 0;
    std::map<std::string, batched_file> files;
};

batch_state& batch() {
    static batch_state state;
    return state;
}

batched_file& batched(const std::string& path) {
    batched_file& f = batch().files[path];
    if (!f.text) {
        profile_file read = read_profile(path);
        f.usable = read.usable;
        f.text.emplace(read.usable ? read.bytes : std::string());
    }
    return f;
}

// The file's text as a read sees it: the batch's copy while one is open.
std::optional<profile_text> current_text(const char* file) {
    std::string path = real_target(profile_path(file));
    if (batch().depth > 0) {
        batched_file& f = batched(path);
        if (!f.usable) return std::nullopt;
        return f.text;
    }
    profile_file f = read_profile(path);
    if (!f.usable) return std::nullopt;
    return profile_text(f.bytes);
}

int write_change(const char* file, const profile_change& change) {
    std::string path = real_target(profile_path(file));
    if (batch().depth > 0) {
        batched_file& f = batched(path);
        if (!f.usable) {
            failed(path, "the file cannot be read as a profile");
            return 0;
        }
        apply(*f.text, change);
        f.changes.push_back(change);
        return 1;
    }
    return commit(path, {change}) ? 1 : 0;
}

// The value as the file holds it, escapes undone, still in the file's bytes.
std::optional<std::string> read_raw(const char* section, const char* key, const char* file) {
    if (section == nullptr || key == nullptr) return std::nullopt;
    std::optional<profile_text> text = current_text(file);
    if (!text) return std::nullopt;
    return text->value(profile_utf8_of(section), profile_utf8_of(key));
}

std::optional<std::string> read_value(const char* section, const char* key, const char* file) {
    std::optional<std::string> raw = read_raw(section, key, file);
    if (!raw) return std::nullopt;
    return profile_cp1252_of(*raw);
}

std::vector<std::string> in_cp1252(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& name : names) out.push_back(profile_cp1252_of(name));
    return out;
}

}  // namespace

void profile_set_write_hook(profile_write_hook hook) { write_hook = hook; }

std::string profile_directory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string home = home_directory();
    if (home == "/") home.clear();
    std::string base = (config != nullptr && config[0] == '/') ? std::string(config) : home + "/.config";
    return base + "/tavrin";
}

int GetPrivateProfileInt(const char* section, const char* key, int dflt, const char* file) {
    std::optional<std::string> value = read_value(section, key, file);
    if (!value) return dflt;
    // As on Windows: a value that does not start with a number reads as 0.
    return parse_int(*value);
}

int GetPrivateProfileString(const char* section, const char* key, const char* dflt, char* destination, int size,
                            const char* file) {
    if (destination == nullptr || size <= 0) return 0;
    if (section == nullptr || key == nullptr) {
        std::optional<profile_text> text = current_text(file);
        if (!text) text.emplace(std::string());
        if (section == nullptr) return copy_names(in_cp1252(text->section_names()), destination, size);
        return copy_names(in_cp1252(text->key_names(profile_utf8_of(section))), destination, size);
    }
    std::optional<std::string> value = read_value(section, key, file);
    return copy_out(value ? *value : std::string(dflt != nullptr ? dflt : ""), destination, size);
}

int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
    // A name that could not be read back as itself, or that would start a
    // line of its own, is refused rather than written.
    if (!profile_section_name_ok(section)) return 0;
    if (key != nullptr && !profile_key_name_ok(key)) return 0;

    profile_change change{profile_change::remove_section, profile_utf8_of(section), "", ""};
    if (key != nullptr) {
        change.key = profile_utf8_of(key);
        change.kind = value == nullptr ? profile_change::remove_key : profile_change::set_key;
        if (value != nullptr) change.value = profile_encode_value(profile_utf8_of(value));
    }
    return write_change(file, change);
}

void profile_begin_batch() { ++batch().depth; }

bool profile_end_batch() {
    batch_state& state = batch();
    if (state.depth == 0 || --state.depth > 0) return true;
    std::map<std::string, batched_file> files = std::move(state.files);
    state.files.clear();
    bool ok = true;
    for (const auto& [path, f] : files) {
        if (f.changes.empty()) continue;
        if (!f.usable)
            ok = failed(path, "the file cannot be read as a profile");
        else if (!commit(path, f.changes))
            ok = false;
    }
    return ok;
}

std::string profile_write_failure() { return write_failure; }

std::string profile_read_path(const char* section, const char* key) {
    return read_raw(section, key, nullptr).value_or(std::string());
}

bool profile_write_path(const char* section, const char* key, const std::string& path, bool only_if_absent) {
    if (!profile_section_name_ok(section) || !profile_key_name_ok(key)) return false;
    profile_change change{only_if_absent ? profile_change::add_key : profile_change::set_key, profile_utf8_of(section),
                          profile_utf8_of(key), profile_encode_value(path, !profile_is_utf8(path))};
    return write_change(nullptr, change) != 0;
}

std::optional<std::string> profile_stored_path(const char* section, const char* key) {
    return read_raw(section, key, nullptr);
}

std::optional<std::string> profile_read_text_path(const char* section, const char* key) {
    std::optional<std::string> raw = read_raw(section, key, nullptr);
    if (!raw || !profile_is_utf8(*raw)) return raw;
    std::string older = profile_cp1252_of(*raw);
    // Only a value that every character of came from one byte can be such
    // an older text; "?" stands for a character that did not.
    if (older == *raw || profile_utf8_of(older) != *raw) return raw;
    if (profile_is_utf8(older)) return older;
    // The older text of a name that is not UTF-8 reads like a UTF-8 name
    // today; the folder on disk tells which one is meant.
    struct stat st {};
    bool raw_is_folder = stat(raw->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    bool older_is_folder = stat(older.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return older_is_folder && !raw_is_folder ? older : *raw;
}

int profile_add_string(const char* section, const char* key, const char* value) {
    if (!profile_section_name_ok(section) || !profile_key_name_ok(key) || value == nullptr) return 0;
    profile_change change{profile_change::add_key, profile_utf8_of(section), profile_utf8_of(key),
                          profile_encode_value(profile_utf8_of(value))};
    return write_change(nullptr, change);
}

int GetProfileInt(const char* section, const char* key, int dflt) {
    return GetPrivateProfileInt(section, key, dflt, nullptr);
}

int GetProfileString(const char* section, const char* key, const char* dflt, char* destination, int size) {
    return GetPrivateProfileString(section, key, dflt, destination, size, nullptr);
}

int WriteProfileString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, nullptr);
}
