// Saves into a folder where the user can make no new file, around a file
// that the user may write: the program asks whether to write over it
// directly. "Yes" saves it in place, "No" saves nothing and keeps the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/play/scripted_run.h"
#include "tests/support/file_tree.h"

namespace {

// The text goes into the play script between quotes, so each \\n stays a backslash and an n, the
// same form the raw-string steps use.
const char question[] =
    "out.crd is in a folder where no new file can be made, so it cannot be replaced by a "
    "whole new file.\\nWrite over it directly? If the save fails, the old contents are put "
    "back; if the computer stops during the save, the file may be left damaged.";

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct answer_case {
    const char* answer;
    // Must be whole script lines, since it is appended straight after the newline that ends the
    // confirm step.
    std::string then;  // the steps after the answer
    bool replaced;
};

class closed_folder_save : public testing::TestWithParam<answer_case> {};

TEST_P(closed_folder_save, asks_before_writing_the_file_in_place) {
    const answer_case& c = GetParam();
    scripted_run run;
    const std::string folder = run.folder + "/closed";
    std::filesystem::create_directories(folder);
    const std::string old = "MGC\x01\x00 an older Cardfile";
    std::ofstream(folder + "/out.crd", std::ios::binary) << old;
    // The folder is closed only after out.crd is in it, because no new file could be added
    // afterwards.
    ASSERT_TRUE(file_tree::make_closed_dir(folder));
    // Two questions come in order: the usual one about replacing, answered yes in both cases, then
    // the one about writing directly, which takes the case's answer.
    const bool passed = run.play(std::string(R"(
cards add "New" "card"
cards save
save "Output Cardfile" closed/out.crd
confirm "out.crd already exists.\nDo you want to replace it?" yes
confirm ")") + question + "\" " + c.answer +
                                 "\n" + c.then);
    // Done before any check and whether or not the play passed, so a failed run does not leave the
    // folder closed.
    file_tree::restore_access(folder);
    EXPECT_TRUE(passed) << run.failure();
    // Only "no" compares bytes here; for "yes" the script's own expect steps check the new card.
    if (!c.replaced) {
        EXPECT_EQ(bytes_of(folder + "/out.crd"), old);
    }
    // The one entry is out.crd itself; a temporary file left beside it would make the count 2.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 1);
}

INSTANTIATE_TEST_SUITE_P(answers, closed_folder_save,
                         testing::Values(answer_case{"yes", R"(dialog 5001
    press 3
expect cards closed/out.crd "New" "card"
expect status "1 card saved in out.crd"
)",
                                                     true},
                                         answer_case{"no", R"(error "Error writing Cardfile\nout.crd: Permission denied"
expect viewer none
)",
                                                     false}),
                         [](const testing::TestParamInfo<answer_case>& info) {
                             // The answer becomes part of the test's name, so each case needs a
                             // different one, in letters, digits or underscores.
                             return std::string(info.param.answer);
                         });

}  // namespace
