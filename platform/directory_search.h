// The directory search of this platform, in the form of the DOS find first
// and find next: one call opens the search of a directory and gives its first
// entry, each further call the next one, until none is left. Entries come in
// the byte order of their names, so that a walk of a tree is the same on
// every run. What DOS would not give is not given: names beginning with '.'
// (this platform's hidden files, and "." and "..") and entries that are
// neither regular files, directories nor symbolic links (devices, pipes,
// sockets, the counterpart of DOS's system files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

// Attribute bits of an entry, as DOS has them.
constexpr uint8_t A_RDONLY = 0x01;
constexpr uint8_t A_HIDDEN = 0x02;
constexpr uint8_t A_SYSTEM = 0x04;
constexpr uint8_t A_VOLID = 0x08;
constexpr uint8_t A_SUBDIR = 0x10;
constexpr uint8_t A_ARCH = 0x20;

// The directories that one walk of a tree has searched, by device and inode:
// a directory that a bind mount shows a second time is not searched again.
class search_walk {
public:
    search_walk();
    ~search_walk();
    search_walk(const search_walk&) = delete;
    search_walk& operator=(const search_walk&) = delete;

    // false when the directory was searched before in this walk.
    bool enter(dev_t device, ino_t inode);

private:
    struct visited;
    std::unique_ptr<visited> d;
};

// One entry as the search gives it.
struct dos_entry {
    // A directory has exactly A_SUBDIR. A file, and a symbolic link (never
    // followed), has A_ARCH, with A_RDONLY when its owner may not write it.
    uint8_t attrib = 0;
    uint16_t wr_time = 0;  // bits 11-15 hours, 5-10 minutes, 0-4 seconds / 2
    uint16_t wr_date = 0;  // bits 9-15 years since 1980, 5-8 month, 0-4 day
    uint64_t size = 0;     // in bytes; a link's own size for a link
    std::string name;      // the file system's bytes
};

// A walk down a tree that never leaves it: each sub-directory is opened
// relative to the directory that listed it, and never through a symbolic
// link, so that a directory swapped for a link between its listing and its
// descent is not followed out of the tree. The walk holds one directory's
// entries per level and a bounded number of open directories, so that its
// memory grows with the depth times the entries of the directories on the
// way down, and a tree deeper than the descriptors a process may hold is
// still walked.
class directory_walk {
public:
    explicit directory_walk(unsigned attrib);
    ~directory_walk();
    directory_walk(const directory_walk&) = delete;
    directory_walk& operator=(const directory_walk&) = delete;

    // Starts the walk at the directory of path (links in the path itself are
    // followed, as the user typed it). 0, or the reason the directory cannot
    // be searched: an errno value, or search_pseudo_file_system.
    unsigned open_root(const std::string& path);
    // The current directory's next entry in name order; none at its end.
    const dos_entry* next();
    // Goes down into the sub-directory of that name, listed in the current
    // directory. 0, or the reason it is not entered: an errno value (a link
    // put in its place gives ELOOP or ENOTDIR), ELOOP for a directory searched
    // before in this walk, or search_pseudo_file_system.
    unsigned enter(const std::string& name);
    // Back up to the directory that listed the current one; false at the
    // root, which then stays current.
    bool leave();
    size_t depth() const;

    // For tests only: called with the name just before a sub-directory is
    // opened, after its directory was listed, to change the tree in between.
    using descent_hook = void (*)(int directory_fd, const char* name);
    static void set_descent_hook(descent_hook hook);

private:
    struct level;
    struct state;
    std::unique_ptr<state> d;
};

// A directory that holds no files but the kernel's view of itself (proc,
// sysfs, devtmpfs, devpts, cgroup and the like): no walk enters it.
constexpr unsigned search_pseudo_file_system = 0x10000;

// The entry last given, and the rest of its search.
struct find_t : dos_entry {
    std::vector<dos_entry> entries;  // the directory's entries in name order
    size_t next = 0;                 // the one that find next gives
};

// pattern: a directory followed by '/' and "*.*" or "*", the two DOS forms
// that take every entry (a directory alone, without the name part, does too).
// attrib: A_SUBDIR asks for directories besides the files; hidden and system
// entries are never given. walk, when given, keeps a directory from being
// searched twice. 0 with the first entry in info; non-zero (an errno value)
// when the directory cannot be read, was searched before in the walk, or has
// no entry to give.
unsigned dos_findfirst(const char* pattern, unsigned attrib, find_t* info, search_walk* walk = nullptr);
// 0 with the next entry in info; non-zero when no entry is left.
unsigned dos_findnext(find_t* info);

// A modification time as DOS packs it, in local time. Before 1980 it counts
// as 1 January 1980 00:00:00, after 2107 as 31 December 2107 23:59:58, the
// range that the packed form holds.
void dos_pack_time(time_t when, uint16_t* date, uint16_t* time);
