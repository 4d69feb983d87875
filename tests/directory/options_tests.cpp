// The directory dialogs: the search path (2000), the file card layout with
// its preview (2100) and the layout check before New (2110), through the
// real program and the profile it leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/play/scripted_run.h"
#include "tests/directory/script_text.h"
#include "tests/support/file_tree.h"

namespace {

// Plays scripts of menu commands and dialog steps through the program and compares what the
// dialogs show with what the profile holds. Command 22003 opens the layout dialog 2100. Command
// 22001 starts New, which goes to the search path dialog 2000, or through dialog 2110 first when
// the layout has lost the file name. Settings live in the scripted_run of a test, so a later play
// or command in that test starts from what an earlier one stored. The profile is checked after
// command 32265 has been sent.
const char* default_excludes = "\"*.exe\" \"*.com\" \"*.obj\" \"*.sym\"";

// Both sessions cancel, by button 3 and by closing the frame, after lists and boxes were changed,
// so the last profile must show the starting values. In DirCardFormat the digits follow the boxes
// from 31 upwards: box 33 is the third digit, box 48 the eighteenth.
TEST(layout_options, preview_check_boxes_and_cancel_leave_the_settings_as_they_were) {
    scripted_run run;
    EXPECT_TRUE(run.play(std::string(R"(
command 22003
dialog 2100
  expect 101 items "*.*" "*"
  expect 102 items )") + default_excludes +
                         R"(
  expect 21 items "file_name"
  expect 22 items "/path/" "    12345 01/01/92 12:00"
  expect 31 checked 0
  expect 33 checked 1
  expect 37 checked 1
  expect 48 checked 1
  click 33
  expect 33 checked 0
  expect 21 items ""
  click 31
  expect 21 items ""
  click 32
  click 36
  expect 21 items "/path/ 12:00"
  click 48
  click 40
  expect 22 items "/path/    12345" "    12345 01/01/92"
  expect 40 checked 1
  select 21 0
  select 22 1
  expect 22 items "/path/    12345" "    12345 01/01/92"
  press 111
prompt "File to include" cancel
dialog 2100
  expect 101 items "*.*" "*"
  press 111
prompt "File to include" answer "*.*"
dialog 2100
  expect 101 items "*.*" "*" "*.*"
  press 113
prompt "File to exclude" answer "*.bak"
dialog 2100
  expect 102 items )" + default_excludes +
                         R"( "*.bak"
  press 9
  expect 2 enabled 1
  press 3
expect help 8200
command 22003
dialog 2100
  expect 101 items "*.*" "*"
  expect 102 items )" + default_excludes +
                         R"(
  expect 21 items "file_name"
  expect 22 items "/path/" "    12345 01/01/92 12:00"
  expect 31 checked 0
  expect 32 checked 0
  expect 33 checked 1
  expect 40 checked 0
  expect 48 checked 1
  close
command 32265
expect profile DirInclude "*.*,*"
expect profile DirExclude "*.exe,*.com,*.obj,*.sym"
expect profile DirCardFormat "001000110000000111"
)")) << run.failure();
}

TEST(layout_options, del_add_and_ok_reach_the_profile) {
    // One run serves both plays. The second finds the two includes and two excludes that the first
    // stored, which is why two presses of 112 and two of 114 empty the lists.
    scripted_run run;
    EXPECT_TRUE(run.play(R"(
command 22003
dialog 2100
  select 102 2
  press 114
  expect 102 items "*.exe" "*.com" "*.sym"
  press 114
  expect 102 items "*.com" "*.sym"
  press 112
  expect 101 items "*"
  press 112
  expect 101 items
  press 112
  expect 101 items
  press 111
prompt "File to include" answer "*.c"
dialog 2100
  press 111
prompt "File to include" answer "*.h"
dialog 2100
  expect 101 items "*.c" "*.h"
  click 39
  press 2
command 22003
dialog 2100
  expect 101 items "*.c" "*.h"
  expect 102 items "*.com" "*.sym"
  expect 22 items "/path/file_name" "    12345 01/01/92 12:00"
  press 3
command 32265
expect profile DirInclude "*.c,*.h"
expect profile DirExclude "*.com,*.sym"
expect profile DirCardFormat "001000111000000111"
)")) << run.failure();
    // An emptied list is stored as the empty value.
    EXPECT_TRUE(run.play(R"(
command 22003
dialog 2100
  press 112
  press 112
  press 114
  press 114
  expect 101 items
  expect 102 items
  press 2
command 32265
expect profile DirInclude ""
expect profile DirExclude ""
)")) << run.failure();
}

struct requirement_case {
    const char* name;
    const char* answer;  // steps in dialog 2110
    bool goes_on;
    const char* title;   // of the card of a.txt, when New goes on
    const char* format;  // DirCardFormat afterwards
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of the
// bytes of the struct.
void PrintTo(const requirement_case& c, std::ostream* os) { *os << c.name; }

class layout_check : public testing::TestWithParam<requirement_case> {};

// One flag changed: the title without the name.
TEST_P(layout_check, guards_directory_new) {
    const requirement_case& c = GetParam();
    scripted_run run;
    std::string root = run.folder + "/tree/";
    // The stamp has an odd second on purpose: the card is expected to show 03:03:02, since DOS
    // file times count in steps of two seconds.
    ASSERT_TRUE(file_tree::make_file(root + "a.txt", "ab", "2003-03-03 03:03:03"));
    std::string script =
        "command 22003\ndialog 2100\n  click 33\n  press 2\ncommand 22001\ndialog 2110\n" + std::string(c.answer);
    // new_catalogue begins with the New command, but here that command was already sent and
    // answered in dialog 2110. Its first line is therefore cut off and the script goes on at
    // dialog 2000.
    if (c.goes_on)
        script += new_catalogue(root, {{c.title, root + "\r\n" + size_date_time("2", "03/03/03", "03:03:02")}})
                      .substr(std::string("command 22001\n").size());
    else
        script += "expect card-list\n";
    script += "command 32265\nexpect profile DirCardFormat " + as_text(c.format) + "\n";
    EXPECT_TRUE(run.play(script)) << run.failure();
}

INSTANTIATE_TEST_SUITE_P(
    rows, layout_check,
    testing::Values(requirement_case{"use_current_settings", "  press 9\n  expect 11 enabled 1\n  press 11\n", true, "",
                                     "000000110000000111"},
                    requirement_case{"force_defaults", "  press 10\n", true, "a.txt", "001000110000000111"},
                    requirement_case{"cancel", "  press 3\n", false, "", "000000110000000111"},
                    requirement_case{"closed_from_its_frame", "  close\n", false, "", "000000110000000111"}),
    [](const testing::TestParamInfo<requirement_case>& info) { return std::string(info.param.name); });

// Two boxes are changed, so this shows that button 10 resets the whole layout and not just the
// name. The reset outlives the cancelled search path dialog, and the second New goes straight to
// dialog 2000.
TEST(layout_check, force_defaults_shows_in_the_layout_dialog_afterwards) {
    scripted_run run;
    EXPECT_TRUE(run.play(R"(
command 22003
dialog 2100
  click 33
  click 43
  press 2
command 22001
dialog 2110
  press 10
dialog 2000
  press 3
command 22003
dialog 2100
  expect 33 checked 1
  expect 43 checked 0
  expect 21 items "file_name"
  press 3
command 22001
dialog 2000
  press 3
)")) << run.failure();
}

TEST(search_path, cancel_keeps_path_and_box_help_shows_the_topic_ok_stores_both) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    // The dialog shows the home folder with one slash at its end, so a slash is added when HOME
    // lacks it. The profile keeps the unexpanded form $HOME/ instead.
    std::string home_dir = std::string(home) + (std::string(home).back() == '/' ? "" : "/");
    scripted_run run;
    EXPECT_TRUE(run.play("command 22001\ndialog 2000\n  expect 10 text " + as_text(home_dir) +
                         "\n  expect 11 checked 1\n  type 10 \"/nowhere/at/all/\"\n  click 11\n  press 9\n"
                         "  expect 2 enabled 1\n  press 3\nexpect help 8192\n"
                         "command 22002\nopen \"Existing Directory Cardfile\" cancel\n"
                         "command 22001\ndialog 2000\n  expect 10 text " +
                         as_text(home_dir) +
                         "\n  expect 11 checked 1\n  close\nexpect card-list\n"
                         "command 32265\nexpect profile DirPath \"$HOME/\"\nexpect profile DirSubdir \"1\"\n"))
        << run.failure();
}

}  // namespace
