// Merge, end to end: the options dialog sets the criteria, the command reads
// two Cardfiles and the file written holds exactly the merged cards.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/play/scripted_run.h"

namespace {

using card_row = std::pair<std::string, std::string>;  // title, text
using card_rows = std::vector<card_row>;

// The second file's cards each meet a first-file card of the same title
// (ignoring case), built so that every criterion decides differently:
//   Adams  other first line          dup by title only
//   Baker  first line equal, one     dup by title and first line; the longer
//          more line                 text moves onto the listed card
//   CLARK  same text, title case     dup only when case is ignored
//   Davis  text differs in case      dup by first line or text only without case
//   Evans  the same card             dup under every criterion
// Frank is twice in the first file and both copies stay: the first file's
// cards are never compared with each other.
const char* fixtures = R"(
cardfile first.crd "Adams" "Tel 1\r\nx" "Baker" "Tel 1" "Clark" "Tel 1\r\nx" "Davis" "tel 1" "Evans" "Tel 1\r\nsame" "Frank" "x" "Frank" "x"
cardfile second.crd "Adams" "Tel 2" "Baker" "Tel 1\r\ny" "CLARK" "Tel 1\r\nx" "Davis" "TEL 1" "Evans" "Tel 1\r\nsame"
)";

const card_row adams1{"Adams", "Tel 1\r\nx"}, adams2{"Adams", "Tel 2"};
const card_row baker1{"Baker", "Tel 1"}, baker2{"Baker", "Tel 1\r\ny"};
const card_row clark1{"Clark", "Tel 1\r\nx"}, clark2{"CLARK", "Tel 1\r\nx"};
const card_row davis1{"Davis", "tel 1"}, davis2{"Davis", "TEL 1"};
const card_row evans{"Evans", "Tel 1\r\nsame"};
const card_row frank{"Frank", "x"};

struct merge_case {
    const char* name;
    const char* dialog_steps;  // played in dialog 1410 before OK
    card_rows result;
};

std::string expect_cards_step(const card_rows& rows) {
    auto quoted = [](const std::string& s) {
        std::string out = "\"";
        for (char c : s) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        return out + "\"";
    };
    std::string step = "expect cards out.crd";
    for (const auto& [title, text] : rows) step += " " + quoted(title) + " " + quoted(text);
    return step + "\n";
}

void PrintTo(const merge_case& c, std::ostream* os) { *os << c.name; }

class merge_criteria : public testing::TestWithParam<merge_case> {};

TEST_P(merge_criteria, result_holds_the_cards_that_the_criterion_keeps) {
    const merge_case& c = GetParam();
    scripted_run run;
    std::string script = std::string(fixtures) +
                         "command 21503\n"
                         "dialog 1410\n" +
                         c.dialog_steps +
                         "  press 2\n"
                         "command 21501\n"
                         "open \"First Cardfile\" first.crd\n"
                         "open \"Second Cardfile\" second.crd\n"
                         "save \"Output Cardfile\" out.crd\n"
                         "dialog 5001\n"
                         "  press 3\n" +
                         expect_cards_step(c.result) +
                         // Every way out of the command leaves the card list empty.
                         "expect card-list\n";
    EXPECT_TRUE(run.play(script)) << run.failure();
}

// Defaults: remove matching cards, by title, ignoring case. Among equal
// titles the card read last stands first.
INSTANTIATE_TEST_SUITE_P(
    rows, merge_criteria,
    testing::Values(
        merge_case{"keep_everything",
                   "  click 11\n  expect 20 enabled 0\n",
                   {adams2, adams1, baker2, baker1, clark2, clark1, davis2, davis1, evans, evans, frank, frank}},
        merge_case{"title_no_case", "", {adams1, baker2, clark1, davis1, evans, frank, frank}},
        merge_case{"title_case", "  click 31\n", {adams1, baker2, clark2, clark1, davis1, evans, frank, frank}},
        merge_case{"first_line_no_case", "  click 21\n", {adams2, adams1, baker2, clark1, davis1, evans, frank, frank}},
        merge_case{"first_line_case",
                   "  click 21\n  click 31\n",
                   {adams2, adams1, baker2, clark2, clark1, davis2, davis1, evans, frank, frank}},
        merge_case{
            "text_no_case", "  click 22\n", {adams2, adams1, baker2, baker1, clark1, davis1, evans, frank, frank}},
        merge_case{"text_case",
                   "  click 22\n  click 31\n",
                   {adams2, adams1, baker2, baker1, clark2, clark1, davis2, davis1, evans, frank, frank}}),
    [](const testing::TestParamInfo<merge_case>& info) { return std::string(info.param.name); });

TEST(merge, cancel_at_second_cardfile_writes_nothing) {
    scripted_run run;
    EXPECT_TRUE(run.play(std::string(fixtures) + R"(
command 21501
open "First Cardfile" first.crd
open "Second Cardfile" cancel
expect file out.crd missing
expect card-list
)")) << run.failure();
}

TEST(merge, a_second_file_that_is_not_a_cardfile_saves_nothing) {
    scripted_run run;
    EXPECT_TRUE(run.play(std::string(fixtures) + R"(
file notes.crd "Dear diary\r\n"
command 21501
open "First Cardfile" first.crd
open "Second Cardfile" notes.crd
error "Error reading Cardfile"
expect file out.crd missing
expect card-list
)")) << run.failure();
}

TEST(merge_options, criteria_follow_remove_matching_and_ok_stores_them) {
    scripted_run run;
    ASSERT_TRUE(run.play(R"(
command 21503
dialog 1410
  expect 11 checked 1
  expect 20 checked 1
  expect 31 checked 1
  click 11
  expect 11 checked 0
  expect 31 enabled 0
  expect 20 enabled 0
  expect 21 enabled 0
  expect 22 enabled 0
  click 11
  expect 31 enabled 1
  expect 22 enabled 1
  click 22
  expect 22 checked 1
  expect 20 checked 0
  click 31
  expect 31 checked 0
  press 2
# The options reach the profile as OK closes the dialog ...
expect profile MergeCriteria "2"
command 32265
expect profile MergeCriteria "2"
expect profile MergeNoCase "0"
expect profile MergeNoDup "1"
)")) << run.failure();
    // ... and come back at the next start.
    EXPECT_TRUE(run.play(R"(
command 21503
dialog 1410
  expect 22 checked 1
  expect 31 checked 0
  expect 11 checked 1
  press 3
)")) << run.failure();
}

TEST(merge_options, cancel_and_frame_close_leave_the_settings) {
    scripted_run run;
    EXPECT_TRUE(run.play(R"(
command 21503
dialog 1410
  click 21
  click 11
  press 3
command 21503
dialog 1410
  click 31
  close
command 21503
dialog 1410
  expect 11 checked 1
  expect 20 checked 1
  expect 31 checked 1
  press 3
expect profile MergeNoDup "1"
)")) << run.failure();
}

}  // namespace
