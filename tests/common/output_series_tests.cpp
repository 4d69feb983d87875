// The names that a save past one Cardfile gives its further files, and the
// files it must not replace, on a real folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/output_series.h"

namespace {

namespace fs = std::filesystem;

struct name_case {
    const char* first;
    long n;
    const char* name;
};

TEST(output_series, names_follow_the_first_file) {
    const name_case cases[] = {
        {"big.crd", 1, "big.crd"},
        {"big.crd", 2, "big2.crd"},
        {"big.crd", 80, "big80.crd"},
        {"o1.crd", 2, "o1-2.crd"},
        {"o1.crd", 3, "o1-3.crd"},
        {"notes.txt", 2, "notes2.txt"},  // any extension is kept
        {"v1.2.crd", 2, "v1.2-2.crd"},   // the extension is the last dot on
        {"v1.2b.crd", 2, "v1.2b2.crd"},
        {"plain", 2, "plain2"},  // no extension: none is invented
        {"Karte9", 2, "Karte9-2"},
        {".crd", 2, "2.crd"},
        {"\xE9t\xE9.crd", 2,
         "\xE9t\xE9"
         "2.crd"},  // bytes of the file system, kept
    };
    for (const name_case& c : cases) EXPECT_EQ(output_series(c.first).name_of(c.n), c.name) << c.first << " " << c.n;
}

TEST(output_series, a_bare_name_gets_the_cardfile_type) {
    EXPECT_EQ(with_cardfile_type("OUT"), "OUT.crd");
    EXPECT_EQ(with_cardfile_type("OUT.crd"), "OUT.crd");
    EXPECT_EQ(with_cardfile_type("OUT.txt"), "OUT.txt");
    EXPECT_EQ(path_in("", "a.crd"), "a.crd");
    EXPECT_EQ(path_in("/", "a.crd"), "/a.crd");
    EXPECT_EQ(path_in("/tmp/x", "a.crd"), "/tmp/x/a.crd");
}

class series_folder : public testing::Test {
protected:
    void SetUp() override {
        folder = testing::TempDir() + "output_series_" + testing::UnitTest::GetInstance()->current_test_info()->name() +
                 "_" + std::to_string(getpid());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    void make(const std::string& name) { std::ofstream(folder + "/" + name) << "x"; }

    std::string folder;
};

TEST_F(series_folder, proposals_pass_over_names_taken_on_disk) {
    output_series series("big.crd");
    make("big.crd");
    EXPECT_EQ(series.propose(folder, 2), "big2.crd");
    make("big2.crd");
    fs::create_directory(folder + "/big3.crd");
    fs::create_symlink("nowhere", folder + "/big4.crd");  // a dangling link takes its name too
    EXPECT_EQ(series.propose(folder, 2), "big5.crd");
}

TEST_F(series_folder, a_written_proposal_moves_the_series_on_and_another_name_does_not) {
    output_series series("o1.crd");
    make("o1.crd");
    series.record_written(folder, "o1.crd");
    EXPECT_EQ(series.propose(folder, 2), "o1-2.crd");
    make("o1-2.crd");
    series.record_written(folder, "o1-2.crd");
    // The user names the third part himself: the fourth is proposed as the
    // fourth of the series.
    EXPECT_EQ(series.propose(folder, 3), "o1-3.crd");
    make("mine.crd");
    series.record_written(folder, "mine.crd");
    EXPECT_EQ(series.propose(folder, 4), "o1-4.crd");
    EXPECT_EQ(series.written_names(), (std::vector<std::string>{"o1.crd", "o1-2.crd", "mine.crd"}));
}

TEST_F(series_folder, a_file_written_earlier_is_known_by_any_way_to_it) {
    output_series series("big.crd");
    make("big.crd");
    series.record_written(folder, "big.crd");
    fs::create_directory(folder + "/sub");
    fs::create_symlink("../big.crd", folder + "/sub/link.crd");
    fs::create_hard_link(folder + "/big.crd", folder + "/hard.crd");
    EXPECT_TRUE(series.written_earlier(folder, "big.crd"));
    EXPECT_TRUE(series.written_earlier(folder + "/", "big.crd"));
    EXPECT_TRUE(series.written_earlier(folder + "/sub/..", "big.crd"));
    EXPECT_TRUE(series.written_earlier(folder + "/sub", "link.crd"));
    EXPECT_TRUE(series.written_earlier(folder, "hard.crd"));
    EXPECT_FALSE(series.written_earlier(folder, "big2.crd"));
    make("other.crd");
    EXPECT_FALSE(series.written_earlier(folder, "other.crd"));
    // Recorded twice, named once.
    series.record_written(folder + "/", "big.crd");
    EXPECT_EQ(series.written_names(), std::vector<std::string>{"big.crd"});
}

TEST_F(series_folder, no_proposal_where_the_folder_cannot_be_read) {
    output_series series("big.crd");
    make("file");
    EXPECT_EQ(series.propose(folder + "/file", 2), "");          // not a folder
    EXPECT_EQ(series.propose(folder + "/gone", 2), "big2.crd");  // missing: nothing is there yet
}

}  // namespace
