// The directory search over trees built for each test: which entries come,
// in which order, with which attribute, time, date and size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <climits>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/directory_search.h"
#include "tests/support/file_tree.h"

namespace {

// Gives each test an empty directory of its own, so a listing can be compared with exactly what
// the test made.
class tree : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-tree-XXXXXX").string();
        // If mkdtemp fails, root stays empty and the fatal assertion keeps the test body from
        // running; at() would otherwise build paths from the top of the file system.
        root = mkdtemp(pattern.data()) != nullptr ? pattern : "";
        ASSERT_FALSE(root.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string at(const std::string& relative) const { return root + "/" + relative; }

    std::string root;
};

// What the tests compare of an entry, copied out because the next dos_findnext refills the same
// find_t.
struct listed {
    std::string name;
    unsigned attrib;
    uint64_t size;
};

// Collects a whole search. Any result other than 0 ends the loop, so a directory that cannot be
// read and an empty one both give an empty list; tests that need the result itself call
// dos_findfirst directly. The walk is passed to the first call only.
std::vector<listed> list(const std::string& pattern, unsigned attrib, search_walk* walk = nullptr) {
    std::vector<listed> entries;
    find_t info;
    for (unsigned r = dos_findfirst(pattern.c_str(), attrib, &info, walk); r == 0; r = dos_findnext(&info))
        entries.push_back({info.name, info.attrib, info.size});
    return entries;
}

std::vector<std::string> names(const std::vector<listed>& entries) {
    std::vector<std::string> out;
    for (const listed& e : entries) out.push_back(e.name);
    return out;
}

TEST_F(tree, gives_files_directories_and_links_in_byte_order_of_their_names) {
    using file_tree::make_file;
    ASSERT_TRUE(make_file(at("b.txt"), "12345"));
    ASSERT_TRUE(make_file(at("B.txt"), ""));
    ASSERT_TRUE(make_file(at("a"), "x"));
    ASSERT_TRUE(make_file(at("\xC3\xA9t\xC3\xA9"), "x"));  // "été", above every ASCII name
    ASSERT_TRUE(make_file(at("_under"), "x"));
    ASSERT_TRUE(make_file(at(".hidden"), "x"));
    ASSERT_TRUE(file_tree::make_dir(at("sub")));
    ASSERT_TRUE(file_tree::make_dir(at(".git")));
    ASSERT_TRUE(file_tree::make_fifo(at("pipe")));
    ASSERT_TRUE(file_tree::make_socket(at("sock")));
    ASSERT_TRUE(file_tree::make_symlink(at("link"), "b.txt"));
    ASSERT_TRUE(file_tree::make_symlink(at("loop"), "."));
    ASSERT_TRUE(file_tree::make_symlink(at("dangling"), "nowhere/at/all"));

    // Nine of the thirteen entries made: the two dot names, the pipe and the socket are left out.
    // Byte order puts 'B' (0x42) before '_' (0x5F), 'a' (0x61) and the UTF-8 lead byte 0xC3.
    const std::vector<std::string> with_dirs = {"B.txt", "_under",           "a", "b.txt", "dangling", "link", "loop",
                                                "sub",   "\xC3\xA9t\xC3\xA9"};
    // With or without a wildcard or a trailing slash, the pattern means everything in the
    // directory.
    for (const char* pattern : {"/*.*", "/*", "/", ""}) {
        auto entries = list(root + pattern, A_SUBDIR);
        EXPECT_EQ(names(entries), with_dirs) << pattern;
    }
    auto entries = list(root + "/*.*", A_SUBDIR);
    ASSERT_EQ(entries.size(), with_dirs.size());
    // The indexes follow with_dirs: 3 is b.txt with its five bytes, 4 to 6 are the links, 7 is
    // sub. The size assertion above keeps them in range.
    EXPECT_EQ(entries[3].attrib, A_ARCH);
    EXPECT_EQ(entries[3].size, 5u);
    // A link is a file of its own size, its target never followed.
    EXPECT_EQ(entries[4].attrib, A_ARCH);
    EXPECT_EQ(entries[4].size, std::string("nowhere/at/all").size());
    EXPECT_EQ(entries[5].size, 5u);  // "b.txt"
    // loop points at the directory that holds it. Given as a file, it cannot lead a caller that
    // descends into sub-directories round in a circle.
    EXPECT_EQ(entries[6].attrib, A_ARCH);
    EXPECT_EQ(entries[7].attrib, A_SUBDIR);

    // Without A_SUBDIR the directory is not given.
    auto files = names(list(root + "/*.*", 0));
    EXPECT_EQ(std::count(files.begin(), files.end(), "sub"), 0);
    // Only sub goes, leaving eight; loop stays although its target is a directory.
    EXPECT_EQ(files.size(), with_dirs.size() - 1);
}

TEST_F(tree, a_file_its_owner_may_not_write_is_read_only_and_a_directory_never_is) {
    ASSERT_TRUE(file_tree::make_file(at("locked"), "x"));
    ASSERT_TRUE(file_tree::make_dir(at("locked_dir")));
    ASSERT_EQ(chmod(at("locked").c_str(), 0444), 0);
    ASSERT_EQ(chmod(at("locked_dir").c_str(), 0555), 0);
    auto entries = list(root + "/*.*", A_SUBDIR);
    ASSERT_EQ(entries.size(), 2u);
    // "locked" is a prefix of "locked_dir" and so sorts first, which fixes the two indexes.
    EXPECT_EQ(entries[0].attrib, A_ARCH | A_RDONLY);
    EXPECT_EQ(entries[1].attrib, A_SUBDIR);
}

TEST_F(tree, sizes_beyond_32_bits_are_the_real_ones) {
    // The sizes lie on both sides of 2^32. Cut to 32 bits, 4294967296 would read as 0 and
    // 5000000000 as 705032704. The files are sparse, so they need next to no disk space.
    const uint64_t sizes[] = {0, 4294967295ull, 4294967296ull, 5000000000ull, 1099511627776ull};
    for (uint64_t size : sizes) ASSERT_TRUE(file_tree::make_sparse(at("f" + std::to_string(size)), size));
    auto entries = list(root + "/*.*", 0);
    ASSERT_EQ(entries.size(), std::size(sizes));
    // Each name carries its size, so the check does not depend on the order, which is by bytes and
    // not by number: f1099511627776 comes before f4294967295.
    for (const listed& e : entries) EXPECT_EQ("f" + std::to_string(e.size), e.name);
}

// A modification time as local text, and the fields expected after packing and unpacking. Seconds
// are even because the packed form counts them in twos.
struct time_case {
    const char* local;
    unsigned year, month, day, hours, minutes, seconds;
};

// Modification times through the packed DOS form, in the local time of the
// tests' zone (Central European, with summer time).
TEST_F(tree, times_pack_as_dos_has_them_within_1980_to_2107) {
    const time_case cases[] = {
        {"1992-03-05 14:07:32", 1992, 3, 5, 14, 7, 32},
        {"1992-03-05 14:07:33", 1992, 3, 5, 14, 7, 32},  // two-second steps
        {"2000-01-01 00:00:00", 2000, 1, 1, 0, 0, 0},
        {"2005-07-31 23:59:59", 2005, 7, 31, 23, 59, 58},
        {"2038-01-19 04:14:08", 2038, 1, 19, 4, 14, 8},  // past 32-bit time
        {"1980-01-01 00:00:00", 1980, 1, 1, 0, 0, 0},
        {"1979-12-31 23:59:59", 1980, 1, 1, 0, 0, 0},
        {"1970-01-01 01:00:00", 1980, 1, 1, 0, 0, 0},
        {"2107-12-31 23:59:59", 2107, 12, 31, 23, 59, 58},
        {"2108-01-01 00:00:00", 2107, 12, 31, 23, 59, 58},
        {"2200-06-01 12:00:00", 2107, 12, 31, 23, 59, 58},
    };
    for (const time_case& c : cases) {
        // The same name is used in each round, so the directory holds one entry and the first find
        // must be it.
        ASSERT_TRUE(file_tree::make_file(at("t"), "", c.local));
        find_t info;
        ASSERT_EQ(dos_findfirst((root + "/*.*").c_str(), 0, &info), 0u);
        // The date holds the year from 1980 above bit 9, the month in four bits and the day in
        // five: 1992-03-05 packs as 12 * 512 + 3 * 32 + 5 = 6245. Seven bits of year end at 1980 +
        // 127 = 2107, hence the upper limit.
        EXPECT_EQ(info.wr_date >> 9, c.year - 1980) << c.local;
        EXPECT_EQ((info.wr_date >> 5) & 15u, c.month) << c.local;
        EXPECT_EQ(info.wr_date & 31u, c.day) << c.local;
        // The time holds hours above bit 11, minutes in six bits and half the seconds in five:
        // 14:07:33 stores 16 for the seconds and comes back as 32.
        EXPECT_EQ(info.wr_time >> 11, c.hours) << c.local;
        EXPECT_EQ((info.wr_time >> 5) & 63u, c.minutes) << c.local;
        EXPECT_EQ(2u * (info.wr_time & 31u), c.seconds) << c.local;
    }
    // Before the epoch too.
    uint16_t date = 1, time = 1;
    // 400 days before 1970 is held at 1980-01-01 00:00:00. Both variables start at 1, which is
    // neither expected value, so a call that wrote nothing would be noticed.
    dos_pack_time(-86400 * 400, &date, &time);
    EXPECT_EQ(date, (1u << 5) | 1u);
    EXPECT_EQ(time, 0u);
}

TEST_F(tree, a_directory_that_cannot_be_read_or_is_no_directory_gives_nothing) {
    ASSERT_TRUE(file_tree::make_file(at("plain"), "x"));
    find_t info;
    EXPECT_NE(dos_findfirst((root + "/missing/*.*").c_str(), A_SUBDIR, &info), 0u);
    EXPECT_NE(dos_findfirst((root + "/plain/*.*").c_str(), A_SUBDIR, &info), 0u);
    ASSERT_TRUE(file_tree::make_dir(at("empty")));
    EXPECT_NE(dos_findfirst((root + "/empty/*.*").c_str(), A_SUBDIR, &info), 0u);
    // After a first find that gave nothing, the same find_t must not yield an entry either.
    EXPECT_NE(dos_findnext(&info), 0u);

    ASSERT_TRUE(file_tree::make_file(at("closed/inside"), "x"));
    // The result is kept and access restored before anything is asserted: a fatal assertion
    // returns at once, and TearDown could then not empty the closed directory.
    bool made = file_tree::make_unreadable_dir(at("closed"));
    unsigned result = dos_findfirst((root + "/closed/*.*").c_str(), A_SUBDIR, &info);
    file_tree::restore_access(at("closed"));
    ASSERT_TRUE(made);
    EXPECT_NE(result, 0u);
}

// Deeper than one system call takes a path: the directories are made one
// below the other, and the search still reads the deepest by its full path.
TEST_F(tree, a_path_longer_than_a_system_call_takes_is_still_searched) {
    const std::string name(200, 'n');
    std::string path = root;
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // Each level adds 201 bytes, and a name of 200 stays within the usual limit of 255 for one
    // name. Working relative to the parent's descriptor avoids passing the full path, which mkdir
    // and open would refuse.
    while (path.size() < 2 * PATH_MAX) {
        ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
        int below = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        // The parent is closed as soon as the child is open, so the depth does not use up
        // descriptors.
        close(fd);
        fd = below;
        ASSERT_GE(fd, 0);
        path += "/" + name;
    }
    int file = openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(write(file, "abc", 3), 3);
    close(file);
    close(fd);
    for (const std::string& pattern : {path + "/*.*", path + "/", path})
        EXPECT_EQ(names(list(pattern, A_SUBDIR)), std::vector<std::string>{"deep.txt"}) << pattern.size();
    EXPECT_EQ(list(path + "/*.*", 0)[0].size, 3u);
    // One stretch that is a single name too long for any call fails plainly.
    EXPECT_TRUE(list(root + "/" + std::string(PATH_MAX + 10, 'x') + "/*.*", A_SUBDIR).empty());
}

// A search_walk remembers the directories searched with it by what they are, not by the text of
// their path, so a second path to the same directory gives nothing.
TEST_F(tree, one_walk_searches_a_directory_once_whatever_path_reaches_it) {
    ASSERT_TRUE(file_tree::make_file(at("a/file"), "x"));
    ASSERT_TRUE(file_tree::make_dir(at("a/again")));
    search_walk walk;
    EXPECT_EQ(names(list(root + "/a/*.*", A_SUBDIR, &walk)), (std::vector<std::string>{"again", "file"}));
    // The same directory by another path, as a bind mount shows it.
    EXPECT_TRUE(list(root + "/a/../a/*.*", A_SUBDIR, &walk).empty());
    EXPECT_EQ(names(list(root + "/a/again/*.*", A_SUBDIR, &walk)), std::vector<std::string>{});
    // A new walk starts afresh.
    search_walk other;
    EXPECT_EQ(list(root + "/a/*.*", A_SUBDIR, &other).size(), 2u);

    // A real bind mount of the directory into itself, where this process may
    // mount.
    if (mount(at("a").c_str(), at("a/again").c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    search_walk bound;
    EXPECT_EQ(list(root + "/a/*.*", A_SUBDIR, &bound).size(), 2u);
    EXPECT_TRUE(list(root + "/a/again/*.*", A_SUBDIR, &bound).empty());
    // The mount has to go before TearDown, since a mount point cannot be removed as an ordinary
    // directory.
    umount2(at("a/again").c_str(), MNT_DETACH);
}

// A directory large enough that the walk states its entries on several
// threads gives what the search of that one directory gives, entry for
// entry: files of every size and mode, links, directories, pipes and
// sockets mixed among hundreds of names.
TEST_F(tree, a_large_directory_walks_as_its_own_search_lists_it) {
    for (int k = 0; k < 400; ++k) {
        // 7919 has no factor in common with 1000, so the 400 names are all different, and they are
        // made out of order: n0, n919, n838 and so on. A listing in order of creation would
        // therefore not be sorted.
        const std::string name = at("big/n" + std::to_string((k * 7919) % 1000));
        // Cases 0 to 3 get 50 entries each and the default 200. Without the 50 pipes, 350 remain.
        switch (k % 8) {
        case 0: ASSERT_TRUE(file_tree::make_dir(name)); break;
        // The target's length runs from 7 to 19, so the links differ in size.
        case 1: ASSERT_TRUE(file_tree::make_symlink(name, "nowhere" + std::string(size_t(k % 13), 'x'))); break;
        case 2: ASSERT_TRUE(file_tree::make_fifo(name)); break;
        case 3:
            ASSERT_TRUE(file_tree::make_file(name, "x"));
            ASSERT_EQ(chmod(name.c_str(), 0444), 0);
            break;
        // Each of these files has its own size, k bytes, and a date long past, so values attached
        // to the wrong entry would show.
        default: ASSERT_TRUE(file_tree::make_file(name, std::string(size_t(k), 'b'), "1999-12-31 23:59:58")); break;
        }
    }
    ASSERT_TRUE(file_tree::make_file(at("big/.hidden"), "x"));
    find_t info;
    std::vector<dos_entry> searched;
    for (unsigned r = dos_findfirst((root + "/big/*.*").c_str(), A_SUBDIR, &info); r == 0; r = dos_findnext(&info))
        searched.push_back(info);
    ASSERT_EQ(searched.size(), 350u);  // neither the pipes nor the hidden file

    // The walk is never told to enter a sub-directory, so it gives this one level and then a null
    // entry.
    directory_walk walk(A_SUBDIR);
    ASSERT_EQ(walk.open_root(at("big")), 0u);
    size_t k = 0;
    for (const dos_entry* entry = walk.next(); entry != nullptr; entry = walk.next(), ++k) {
        // Stops before the index leaves the list if the walk gives too many entries; the count
        // after the loop catches too few.
        ASSERT_LT(k, searched.size());
        EXPECT_EQ(entry->name, searched[k].name);
        EXPECT_EQ(entry->attrib, searched[k].attrib) << entry->name;
        EXPECT_EQ(entry->size, searched[k].size) << entry->name;
        EXPECT_EQ(entry->wr_date, searched[k].wr_date) << entry->name;
        EXPECT_EQ(entry->wr_time, searched[k].wr_time) << entry->name;
    }
    EXPECT_EQ(k, searched.size());
    // Agreement alone would not show a wrong order that both share, so the order is checked by
    // itself.
    EXPECT_TRUE(std::is_sorted(searched.begin(), searched.end(),
                               [](const dos_entry& a, const dos_entry& b) { return a.name < b.name; }));
}

}  // namespace
