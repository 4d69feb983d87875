// The directory search of this platform, in the form of the DOS find first
// and find next: one call opens the search of a directory and gives its first
// entry, each further call the next one, until none is left. Entries come in
// the byte order of their names, so that a walk of a tree is the same on
// every run. What DOS would not give is not given: names beginning with '.'
// (this platform's hidden files, and "." and "..") and entries that are
// neither regular files, directories nor symbolic links (devices, pipes,
// sockets, the counterpart of DOS's system files).
#pragma once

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
