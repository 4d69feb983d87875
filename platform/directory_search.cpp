#include "platform/directory_search.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "platform/work_crew.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

struct search_walk::visited {
    std::set<std::pair<dev_t, ino_t>> directories;
};

search_walk::search_walk() : d(std::make_unique<visited>()) {}
search_walk::~search_walk() = default;

bool search_walk::enter(dev_t device, ino_t inode) { return d->directories.emplace(device, inode).second; }

namespace {

// The directory that a pattern names: what stands before its name part, or
// the whole pattern when it has none.
std::string pattern_directory(const char* pattern) {
    std::string text = pattern;
    size_t slash = text.rfind('/');
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    if (name == "*" || name == "*.*") text.erase(slash == std::string::npos ? 0 : slash + 1);
    return text.empty() ? std::string(".") : text;
}

// Opens a directory, also one whose path is longer than a single system call
// takes: such a path is followed a stretch at a time, each stretch opened
// below the one before it. A descriptor, or -1 with errno set.
int open_directory_fd(const std::string& path) {
    if (path.size() < PATH_MAX) return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int fd = path[0] == '/' ? open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : AT_FDCWD;
    size_t at = path.find_first_not_of('/');
    while (at != std::string::npos && at < path.size() && (fd >= 0 || fd == AT_FDCWD)) {
        size_t end = at + PATH_MAX - 1 < path.size() ? path.rfind('/', at + PATH_MAX - 1) : path.size();
        if (end == std::string::npos || end <= at) {
            if (fd >= 0) close(fd);
            errno = ENAMETOOLONG;  // one name longer than any stretch
            return -1;
        }
        int below = openat(fd, path.substr(at, end - at).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int reason = errno;
        if (fd != AT_FDCWD) close(fd);
        fd = below;
        at = end < path.size() ? path.find_first_not_of('/', end) : std::string::npos;
        if (fd < 0) {
            errno = reason;
            return -1;
        }
    }
    if (fd == AT_FDCWD) return open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

// What the stat of one listed name found.
struct stated {
    bool found = false;  // false: gone since it was listed
    mode_t mode = 0;
    off_t size = 0;
    time_t modified = 0;
};

stated stat_entry(int dir_fd, const char* name) {
    struct stat st;
    stated out;
    if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return out;
    out.found = true;
    out.mode = st.st_mode;
    out.size = st.st_size;
    out.modified = st.st_mtim.tv_sec;
    return out;
}

// The entry of a listed name from its stat, or false when it is none that
// the search gives.
bool make_entry(const stated& st, unsigned attrib, dos_entry* entry) {
    if (!st.found) return false;
    if (S_ISDIR(st.mode)) {
        if ((attrib & A_SUBDIR) == 0) return false;
        entry->attrib = A_SUBDIR;
    } else if (S_ISREG(st.mode) || S_ISLNK(st.mode)) {
        entry->attrib = A_ARCH;
        if ((st.mode & S_IWUSR) == 0 && !S_ISLNK(st.mode)) entry->attrib |= A_RDONLY;
    } else {
        return false;  // a device, pipe or socket
    }
    dos_pack_time(st.modified, &entry->wr_date, &entry->wr_time);
    entry->size = uint64_t(st.size);
    return true;
}

// A directory of fewer entries is stated by the caller's thread alone: a
// crew's hand-over costs more than a few stats.
constexpr size_t crew_entries = 32;

void give(find_t* info) {
    static_cast<dos_entry&>(*info) = std::move(info->entries[info->next]);
    ++info->next;
}

// Every entry of an open directory that the search gives, in the byte order
// of their names, appended to entries. The names are listed first, then
// stated, by the crew that crew gives when the directory is large. The
// descriptor stays open and is the caller's. 0, or the errno value of a
// directory that cannot be read.
using crew_source = std::function<work_crew*()>;
unsigned read_entries(int fd, unsigned attrib, std::vector<dos_entry>* entries, const crew_source& crew = {}) {
    int own = dup(fd);
    if (own < 0) return unsigned(errno);
    DIR* dir = fdopendir(own);
    if (dir == nullptr) {
        unsigned reason = unsigned(errno);
        close(own);
        return reason;
    }
    const size_t first = entries->size();
    errno = 0;
    while (const dirent* d = readdir(dir)) {
        if (d->d_name[0] == '.') continue;
        entries->emplace_back().name = d->d_name;
        errno = 0;
    }
    closedir(dir);
    const size_t count = entries->size() - first;
    std::vector<stated> stats(count);
    auto stat_one = [&](size_t k) { stats[k] = stat_entry(fd, (*entries)[first + k].name.c_str()); };
    work_crew* helpers = count >= crew_entries && crew ? crew() : nullptr;
    if (helpers != nullptr) {
        helpers->run(count, stat_one);
    } else {
        for (size_t k = 0; k < count; ++k) stat_one(k);
    }
    size_t kept = first;
    for (size_t k = 0; k < count; ++k) {
        dos_entry& entry = (*entries)[first + k];
        if (!make_entry(stats[k], attrib, &entry)) continue;
        if (kept != first + k) (*entries)[kept] = std::move(entry);
        ++kept;
    }
    entries->resize(kept);
    std::sort(entries->begin() + std::ptrdiff_t(first), entries->end(),
              [](const dos_entry& a, const dos_entry& b) { return a.name < b.name; });
    return 0;
}

// What the mount table says of a device's file system type, for the one
// type that shares its magic number with an ordinary one (devtmpfs with
// tmpfs).
std::string mounted_type(dev_t device) {
    std::FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (table == nullptr) return std::string();
    char line[4096];
    std::string found;
    while (found.empty() && std::fgets(line, sizeof line, table) != nullptr) {
        unsigned id, parent, major_number, minor_number;
        if (std::sscanf(line, "%u %u %u:%u", &id, &parent, &major_number, &minor_number) != 4 ||
            makedev(major_number, minor_number) != device)
            continue;
        const char* dash = std::strstr(line, " - ");
        if (dash == nullptr) continue;
        const char* type = dash + 3;
        found.assign(type, std::strcspn(type, " \n"));
    }
    std::fclose(table);
    return found;
}

// The file systems that show the kernel's state rather than files, by the
// magic numbers that statfs gives for them.
bool is_pseudo_type(long type) {
    static const long types[] = {
        0x9fa0,            // proc
        0x62656572,        // sysfs
        0x1cd1,            // devpts
        0x27e0eb,          // cgroup
        0x63677270,        // cgroup2
        0x73636673,        // securityfs
        0x64626720,        // debugfs
        0x74726163,        // tracefs
        0x6165676c,        // pstore
        long(0xcafe4a11),  // bpf
        0x62656570,        // configfs
        0x65735543,        // fusectl
        0x19800202,        // mqueue
        0x42494e4d,        // binfmt_misc
        long(0xde5e81e4),  // efivarfs
        long(0xf97cff8c),  // selinuxfs
        0x6e736673,        // nsfs
        0x7655821,         // resctrl
        0x67596969,        // rpc_pipefs
    };
    for (long t : types)
        if (type == t) return true;
    return false;
}

constexpr long tmpfs_magic = 0x01021994;

}  // namespace

unsigned dos_findfirst(const char* pattern, unsigned attrib, find_t* info, search_walk* walk) {
    info->entries.clear();
    info->next = 0;
    int fd = open_directory_fd(pattern_directory(pattern));
    if (fd < 0) return errno != 0 ? unsigned(errno) : unsigned(ENOENT);
    struct stat self;
    if (walk != nullptr && fstat(fd, &self) == 0 && !walk->enter(self.st_dev, self.st_ino)) {
        close(fd);
        return ELOOP;
    }
    unsigned result = read_entries(fd, attrib, &info->entries);
    close(fd);
    if (result != 0) return result;
    if (info->entries.empty()) return ENOENT;
    give(info);
    return 0;
}

unsigned dos_findnext(find_t* info) {
    if (info->next >= info->entries.size()) {
        info->entries.clear();
        info->next = 0;
        return ENOENT;
    }
    give(info);
    return 0;
}

void dos_pack_time(time_t when, uint16_t* date, uint16_t* time) {
    struct tm local;
    bool known = localtime_r(&when, &local) != nullptr;
    int year = known ? local.tm_year + 1900 : 1980;
    if (!known || year < 1980) {
        *date = uint16_t((0 << 9) | (1 << 5) | 1);
        *time = 0;
        return;
    }
    if (year > 2107) {
        *date = uint16_t((127 << 9) | (12 << 5) | 31);
        *time = uint16_t((23 << 11) | (59 << 5) | 29);
        return;
    }
    *date = uint16_t(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // A leap second (60) packs as 58, the last even second of the minute.
    int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
    *time = uint16_t((local.tm_hour << 11) | (local.tm_min << 5) | (seconds / 2));
}

struct directory_walk::level {
    int fd = -1;  // -1 while closed to stay within the budget, or once lost
    dev_t device = 0;
    ino_t inode = 0;
    std::vector<dos_entry> entries;
    size_t next = 0;
};

struct directory_walk::state {
    unsigned attrib = 0;
    std::vector<level> levels;
    search_walk visited;
    std::map<dev_t, bool> pseudo;  // by device, what is_pseudo found
    size_t open_count = 0;
    size_t first_open = 0;  // levels below it have their descriptors closed
    // Entry lists of levels left, emptied but with their room: the next
    // directories listed take them instead of growing new ones.
    std::vector<std::vector<dos_entry>> spare;
    // The threads that state the entries of large directories, started at
    // the first one, so that a walk of a few small ones starts none.
    std::unique_ptr<work_crew> crew;
    bool crew_tried = false;

    work_crew* crew_now() {
        if (crew_tried) return crew.get();
        crew_tried = true;
        const unsigned helpers = work_crew::helpers_for_machine(max_helpers);
        if (helpers > 0) crew = std::make_unique<work_crew>(helpers);
        return crew.get();
    }

    // Whether the directory open on fd, on that device, is a pseudo file
    // system; each device is asked about once.
    bool is_pseudo(int fd, dev_t device) {
        auto known = pseudo.find(device);
        if (known != pseudo.end()) return known->second;
        struct statfs fs;
        bool answer = false;
        if (fstatfs(fd, &fs) == 0) {
            answer = is_pseudo_type(long(fs.f_type));
            if (!answer && long(fs.f_type) == tmpfs_magic) answer = mounted_type(device) == "devtmpfs";
        }
        pseudo.emplace(device, answer);
        return answer;
    }

    // Lists the directory open on fd as a new level; the walk owns fd from here.
    unsigned push(int fd) {
        struct stat self;
        if (fstat(fd, &self) != 0) {
            unsigned reason = unsigned(errno);
            close(fd);
            return reason;
        }
        if (is_pseudo(fd, self.st_dev)) {
            close(fd);
            return search_pseudo_file_system;
        }
        if (!visited.enter(self.st_dev, self.st_ino)) {
            close(fd);
            return ELOOP;
        }
        level fresh;
        if (!spare.empty()) {
            fresh.entries = std::move(spare.back());
            spare.pop_back();
        }
        fresh.fd = fd;
        fresh.device = self.st_dev;
        fresh.inode = self.st_ino;
        unsigned result = read_entries(fd, attrib, &fresh.entries, [this] { return crew_now(); });
        if (result != 0) {
            close(fd);
            return result;
        }
        levels.push_back(std::move(fresh));
        ++open_count;
        // The directories nearest the root wait closed until the walk comes
        // back up to them.
        while (open_count > max_open && first_open + 1 < levels.size()) {
            level& far = levels[first_open++];
            if (far.fd >= 0) {
                close(far.fd);
                far.fd = -1;
                --open_count;
            }
        }
        return 0;
    }

    static constexpr size_t max_open = 64;
    static constexpr unsigned max_helpers = 4;
};

namespace {
directory_walk::descent_hook test_descent_hook = nullptr;
}

directory_walk::directory_walk(unsigned attrib) : d(std::make_unique<state>()) { d->attrib = attrib; }

directory_walk::~directory_walk() {
    for (level& l : d->levels)
        if (l.fd >= 0) close(l.fd);
}

void directory_walk::set_descent_hook(descent_hook hook) { test_descent_hook = hook; }

unsigned directory_walk::open_root(const std::string& path) {
    errno = 0;
    int fd = open_directory_fd(path.empty() ? std::string(".") : path);
    if (fd < 0) return errno != 0 ? unsigned(errno) : unsigned(ENOENT);
    return d->push(fd);
}

const dos_entry* directory_walk::next() {
    if (d->levels.empty()) return nullptr;
    level& current = d->levels.back();
    if (current.next >= current.entries.size()) return nullptr;
    return &current.entries[current.next++];
}

unsigned directory_walk::enter(const std::string& name) {
    if (d->levels.empty()) return ENOENT;
    level& current = d->levels.back();
    if (current.fd < 0) return ENOENT;  // its descriptor was lost on the way back up
    if (test_descent_hook != nullptr) test_descent_hook(current.fd, name.c_str());
    int fd = openat(current.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return unsigned(errno);
    return d->push(fd);
}

bool directory_walk::leave() {
    if (d->levels.size() <= 1) return false;
    level& child = d->levels.back();
    level& parent = d->levels[d->levels.size() - 2];
    // A parent closed for the budget is opened again through the child's
    // "..", and only if it is still the directory that was left: a tree
    // moved meanwhile is not walked on from somewhere else.
    if (parent.fd < 0 && child.fd >= 0) {
        int fd = openat(child.fd, "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat self;
        if (fd >= 0 && fstat(fd, &self) == 0 && self.st_dev == parent.device && self.st_ino == parent.inode) {
            parent.fd = fd;
            ++d->open_count;
        } else if (fd >= 0) {
            close(fd);
        }
    }
    if (child.fd >= 0) {
        close(child.fd);
        --d->open_count;
    }
    if (d->spare.size() < 16) {
        child.entries.clear();
        d->spare.push_back(std::move(child.entries));
    }
    d->levels.pop_back();
    if (d->first_open >= d->levels.size()) d->first_open = d->levels.size() - 1;
    return true;
}

size_t directory_walk::depth() const { return d->levels.size(); }
