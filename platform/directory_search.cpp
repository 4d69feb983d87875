#include "platform/directory_search.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct search_walk::visited {
    std::set<std::pair<dev_t, ino_t>> directories;
};

search_walk::search_walk() : d(std::make_unique<visited>()) {}
search_walk::~search_walk() = default;

bool search_walk::enter(dev_t device, ino_t inode)
{
    return d->directories.emplace(device, inode).second;
}

namespace {

// The directory that a pattern names: what stands before its name part, or
// the whole pattern when it has none.
std::string pattern_directory(const char* pattern)
{
    std::string text = pattern;
    size_t slash = text.rfind('/');
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    if (name == "*" || name == "*.*")
        text.erase(slash == std::string::npos ? 0 : slash + 1);
    return text.empty() ? std::string(".") : text;
}

// Opens a directory, also one whose path is longer than a single system call
// takes: such a path is followed a stretch at a time, each stretch opened
// below the one before it.
DIR* open_directory(const std::string& path)
{
    if (path.size() < PATH_MAX)
        return opendir(path.c_str());
    int fd = path[0] == '/' ? open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : AT_FDCWD;
    size_t at = path.find_first_not_of('/');
    while (at != std::string::npos && at < path.size() && (fd >= 0 || fd == AT_FDCWD)) {
        size_t end = at + PATH_MAX - 1 < path.size() ? path.rfind('/', at + PATH_MAX - 1) : path.size();
        if (end == std::string::npos || end <= at) {
            errno = ENAMETOOLONG;  // one name longer than any stretch
            break;
        }
        int below = openat(fd, path.substr(at, end - at).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd != AT_FDCWD)
            close(fd);
        fd = below;
        at = end < path.size() ? path.find_first_not_of('/', end) : std::string::npos;
        if (fd < 0)
            return nullptr;
    }
    if (at != std::string::npos && at < path.size()) {
        if (fd >= 0 && fd != AT_FDCWD)
            close(fd);
        return nullptr;
    }
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr && fd >= 0)
        close(fd);
    return dir;
}

// The one entry of a directory for a name, or false when it is none that the
// search gives.
bool make_entry(int dir_fd, const char* name, unsigned attrib, dos_entry* entry)
{
    struct stat st;
    if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;  // gone since it was listed
    if (S_ISDIR(st.st_mode)) {
        if ((attrib & A_SUBDIR) == 0)
            return false;
        entry->attrib = A_SUBDIR;
    } else if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
        entry->attrib = A_ARCH;
        if ((st.st_mode & S_IWUSR) == 0 && !S_ISLNK(st.st_mode))
            entry->attrib |= A_RDONLY;
    } else {
        return false;  // a device, pipe or socket
    }
    dos_pack_time(st.st_mtim.tv_sec, &entry->wr_date, &entry->wr_time);
    entry->size = uint64_t(st.st_size);
    entry->name = name;
    return true;
}

void give(find_t* info)
{
    static_cast<dos_entry&>(*info) = std::move(info->entries[info->next]);
    ++info->next;
}

}  // namespace

unsigned dos_findfirst(const char* pattern, unsigned attrib, find_t* info, search_walk* walk)
{
    info->entries.clear();
    info->next = 0;
    errno = 0;
    DIR* dir = open_directory(pattern_directory(pattern));
    if (dir == nullptr)
        return errno != 0 ? unsigned(errno) : unsigned(ENOENT);
    int dir_fd = dirfd(dir);
    struct stat self;
    if (walk != nullptr && fstat(dir_fd, &self) == 0 && !walk->enter(self.st_dev, self.st_ino)) {
        closedir(dir);
        return ELOOP;
    }
    while (const dirent* d = readdir(dir)) {
        if (d->d_name[0] == '.')
            continue;
        dos_entry entry;
        if (make_entry(dir_fd, d->d_name, attrib, &entry))
            info->entries.push_back(std::move(entry));
    }
    closedir(dir);

    std::sort(info->entries.begin(), info->entries.end(),
              [](const dos_entry& a, const dos_entry& b) { return a.name < b.name; });
    if (info->entries.empty())
        return ENOENT;
    give(info);
    return 0;
}

unsigned dos_findnext(find_t* info)
{
    if (info->next >= info->entries.size()) {
        info->entries.clear();
        info->next = 0;
        return ENOENT;
    }
    give(info);
    return 0;
}

void dos_pack_time(time_t when, uint16_t* date, uint16_t* time)
{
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
