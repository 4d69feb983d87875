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

TEST_F(DirectoryTest, DefaultIsTheCurrentDirectory) {
    FILE_DIR dir;
    GET_DEFAULT_DIR(&dir);
    EXPECT_EQ(dir.path, root);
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
