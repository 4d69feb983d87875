// The walk read ahead on a thread of its own gives the steps that a
// directory_walk entering each sub-directory gives, in the same order, and
// stops at once when it is dropped half-way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/directory_search.h"
#include "platform/walk_ahead.h"
#include "tests/support/file_tree.h"

namespace {

class ahead : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-ahead-XXXXXX").string();
        root = mkdtemp(pattern.data()) != nullptr ? pattern : "";
        ASSERT_FALSE(root.empty());
    }
    void TearDown() override {
        file_tree::restore_access(at("d/closed"));
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string at(const std::string& relative) const { return root + "/" + relative; }

    std::string root;
};

// A step as text: "+name" for down, "-" for up, the name and size of an entry.
std::string shown(walk_step::kind_t kind, const dos_entry& e) {
    if (kind == walk_step::up) return "-";
    if (kind == walk_step::down) return "+" + e.name;
    return e.name + " " + std::to_string(e.attrib) + " " + std::to_string(e.size) + " " + std::to_string(e.wr_date);
}

// The steps as the walk itself gives them, entering what it can.
std::vector<std::string> walked(const std::string& path, bool enter) {
    std::vector<std::string> steps;
    directory_walk walk(A_SUBDIR);
    if (walk.open_root(path) != 0) return steps;
    for (;;) {
        const dos_entry* e = walk.next();
        if (e == nullptr) {
            if (!walk.leave()) break;
            steps.push_back(shown(walk_step::up, dos_entry{}));
            continue;
        }
        steps.push_back(shown(walk_step::entry, *e));
        if (enter && e->attrib == A_SUBDIR) {
            const dos_entry listed = *e;
            if (walk.enter(listed.name) == 0) steps.push_back(shown(walk_step::down, listed));
        }
    }
    return steps;
}

std::vector<std::string> read_ahead(const std::string& path, bool enter) {
    std::vector<std::string> steps;
    walk_ahead walk(A_SUBDIR, enter);
    if (walk.open_root(path) != 0) return steps;
    while (const walk_step* step = walk.next()) steps.push_back(shown(step->kind, step->item));
    EXPECT_EQ(walk.next(), nullptr);  // and stays at the end
    return steps;
}

TEST_F(ahead, gives_the_steps_of_the_walk_in_its_order_over_many_blocks) {
    // Directories of every size, one past the blocks the steps pass in, one
    // that cannot be read, a link, a pipe and an empty directory.
    for (int k = 0; k < 1500; ++k)
        ASSERT_TRUE(file_tree::make_file(at("d/big/f" + std::to_string(k)), std::string(size_t(k % 7), 'x')));
    for (int k = 0; k < 40; ++k)
        ASSERT_TRUE(file_tree::make_file(at("d/s" + std::to_string(k % 5) + "/f" + std::to_string(k)), ""));
    ASSERT_TRUE(file_tree::make_dir(at("d/empty")));
    ASSERT_TRUE(file_tree::make_dir(at("d/s1/deeper/still")));
    ASSERT_TRUE(file_tree::make_file(at("d/s1/deeper/still/last.txt"), "last"));
    ASSERT_TRUE(file_tree::make_symlink(at("d/link"), "s1"));
    ASSERT_TRUE(file_tree::make_fifo(at("d/pipe")));
    ASSERT_TRUE(file_tree::make_file(at("d/closed/inside"), "x"));
    ASSERT_TRUE(file_tree::make_unreadable_dir(at("d/closed")));
    for (bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "entering" : "the top directory only");
        const std::vector<std::string> expected = walked(at("d"), enter);
        EXPECT_EQ(read_ahead(at("d"), enter), expected);
        EXPECT_GT(expected.size(), enter ? 1550u : 8u);
    }
}

TEST_F(ahead, a_root_that_cannot_be_opened_says_why_and_gives_no_step) {
    walk_ahead walk(A_SUBDIR, true);
    EXPECT_NE(walk.open_root(at("missing")), 0u);
    EXPECT_EQ(walk.next(), nullptr);
}

// Dropped after a few steps of a tree far larger than it reads ahead, the
// walk ends without reading the rest.
TEST_F(ahead, dropped_half_way_it_stops) {
    ASSERT_TRUE(file_tree::make_dir(at("many")));
    for (int k = 0; k < 17000; ++k) {
        int fd = open(at("many/f" + std::to_string(k)).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    walk_ahead walk(A_SUBDIR, true);
    ASSERT_EQ(walk.open_root(at("many")), 0u);
    for (int k = 0; k < 10; ++k) ASSERT_NE(walk.next(), nullptr);
}

}  // namespace
