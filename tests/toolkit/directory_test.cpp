// The current directory: default, text form, and the nested save and restore.
#include "toolkit/xvt.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string cwd() { return std::filesystem::current_path().string(); }

class DirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/xvt-dir-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = std::filesystem::canonical(pattern).string();
        std::filesystem::create_directories(root + "/a/b");
        start = cwd();
        ASSERT_EQ(::chdir(root.c_str()), 0);
    }
    void TearDown() override {
        (void)::chdir(start.c_str());
        std::filesystem::remove_all(root);
    }
    std::string root, start;
};

}  // namespace

// The working directory is no part of it: before any file was chosen the
// dialogs start at home, and a kept folder that is gone counts as none.
TEST_F(DirectoryTest, DefaultIsTheKeptFolderOrHome) {
    static std::string kept;
    xvt_keep_default_dir([] { return kept; }, [](const std::string& path) { kept = path; });
    const char* old_home = std::getenv("HOME");
    std::string saved_home = old_home != nullptr ? old_home : "";
    setenv("HOME", (root + "/a").c_str(), 1);
    struct row {
        std::string kept, expected;
    };
    for (const row& r : {row{"", root + "/a"}, row{root + "/a/b", root + "/a/b"}, row{root + "/gone", root + "/a"}}) {
        kept = r.kept;
        FILE_DIR dir;
        GET_DEFAULT_DIR(&dir);
        EXPECT_EQ(dir.path, r.expected) << r.kept;
    }
    setenv("HOME", saved_home.c_str(), 1);
    xvt_keep_default_dir(nullptr, nullptr);
}

TEST_F(DirectoryTest, NestedSaveAndRestore) {
    FILE_DIR a{root + "/a"}, b{root + "/a/b"};
    SAVE_DIR();
    ASSERT_TRUE(CHG_DIR(&a));
    SAVE_DIR();
    ASSERT_TRUE(CHG_DIR(&b));
    EXPECT_EQ(cwd(), root + "/a/b");
    RESTORE_DIR();
    EXPECT_EQ(cwd(), root + "/a");
    RESTORE_DIR();
    EXPECT_EQ(cwd(), root);
    RESTORE_DIR();  // more restores than saves change nothing
    EXPECT_EQ(cwd(), root);
}

TEST_F(DirectoryTest, FailedChangeKeepsTheDirectory) {
    FILE_DIR missing{root + "/none"};
    SAVE_DIR();
    EXPECT_FALSE(CHG_DIR(&missing));
    EXPECT_EQ(cwd(), root);
    RESTORE_DIR();
    EXPECT_EQ(cwd(), root);
}

TEST(DirToStr, FitsOrFails) {
    FILE_DIR dir{"/home/user/cards"};  // 16 bytes
    char buffer[32];
    EXPECT_TRUE(DIR_TO_STR(&dir, buffer, 17));
    EXPECT_STREQ(buffer, "/home/user/cards");
    EXPECT_FALSE(DIR_TO_STR(&dir, buffer, 16));
    EXPECT_STREQ(buffer, "");
    FILE_DIR root_dir{"/"};
    EXPECT_TRUE(DIR_TO_STR(&root_dir, buffer, 2));
    EXPECT_STREQ(buffer, "/");
}
