// Extract, end to end: the criteria dialog sets title and text tests, the
// command reads the source with flags 1 and saves the cards that pass.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/play/scripted_run.h"

namespace {

using card_row = std::pair<std::string, std::string>;  // title, text
using card_rows = std::vector<card_row>;

// In title order, as Cardfiles are. The two Smith cards come out of the
// flags-1 reading as one, holding the longer text.
const char* source = R"(
cardfile source.crd "abc" "tel 555" "ABCD" "Tel 555\r\nMain St" "Smith" "short" "Smith" "the longer text" "XABC" "" "Zed" "Tel 555"
)";

const card_row abc{"abc", "tel 555"}, abcd{"ABCD", "Tel 555\r\nMain St"};
const card_row smith{"Smith", "the longer text"}, xabc{"XABC", ""}, zed{"Zed", "Tel 555"};

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

struct extract_case {
    const char* name;
    const char* dialog_steps;  // played in dialog 1500 before OK
    card_rows result;          // empty: nothing passes, dialog 5020
};

void PrintTo(const extract_case& c, std::ostream* os) { *os << c.name; }

class extract_criteria : public testing::TestWithParam<extract_case> {};

TEST_P(extract_criteria, saves_the_cards_that_pass) {
    const extract_case& c = GetParam();
    std::string script = std::string(source) + "command 21504\ndialog 1500\n" + c.dialog_steps +
                         "  press 2\ncommand 21502\nopen \"Source Cardfile\" source.crd\n";
    if (c.result.empty()) {
        script += "dialog 5020\n  press 2\nexpect file out.crd missing\n";
    } else {
        script += "save \"Output Cardfile\" out.crd\ndialog 5001\n  press 3\nexpect cards out.crd";
        for (const auto& [title, text] : c.result) script += " " + quoted(title) + " " + quoted(text);
        script += "\n";
    }
    // Every way out of the command leaves the card list empty.
    script += "expect card-list\n";
    scripted_run run;
    EXPECT_TRUE(run.play(script)) << run.failure();
}

// Control ids: 30 title string, 10/11 Do/Do Not, 15/16/17 Match/Start
// with/Contain; 31 text string, 20/21 Does/Does Not, 25/26/27 the modes;
// 40 Ignore Case (on by default).
INSTANTIATE_TEST_SUITE_P(
    rows, extract_criteria,
    testing::Values(
        extract_case{"both_strings_empty", "  click 11\n  click 21\n  click 27\n", {abc, abcd, smith, xabc, zed}},
        extract_case{"title_starts_no_case", "  type 30 \"abc\"\n  click 16\n", {abc, abcd}},
        extract_case{"title_starts_do_not", "  type 30 \"abc\"\n  click 16\n  click 11\n", {smith, xabc, zed}},
        extract_case{"title_starts_case", "  type 30 \"abc\"\n  click 16\n  click 40\n", {abc}},
        extract_case{"title_matches_no_case", "  type 30 \"ABC\"\n", {abc}},
        extract_case{"title_matches_case_nothing_passes", "  type 30 \"ABC\"\n  click 40\n", {}},
        extract_case{"title_matches_do_not_no_case", "  type 30 \"ABC\"\n  click 11\n", {abcd, smith, xabc, zed}},
        extract_case{
            "title_matches_do_not_case", "  type 30 \"ABC\"\n  click 11\n  click 40\n", {abc, abcd, smith, xabc, zed}},
        extract_case{"title_starts_do_not_case",
                     "  type 30 \"abc\"\n  click 16\n  click 11\n  click 40\n",
                     {abcd, smith, xabc, zed}},
        extract_case{"title_contains", "  type 30 \"abc\"\n  click 17\n", {abc, abcd, xabc}},
        extract_case{"title_contains_case", "  type 30 \"abc\"\n  click 17\n  click 40\n", {abc}},
        extract_case{"title_contains_do_not", "  type 30 \"abc\"\n  click 17\n  click 11\n", {smith, zed}},
        extract_case{"title_contains_do_not_case",
                     "  type 30 \"abc\"\n  click 17\n  click 11\n  click 40\n",
                     {abcd, smith, xabc, zed}},
        extract_case{"text_contains", "  type 31 \"555\"\n  click 27\n", {abc, abcd, zed}},
        extract_case{
            "text_does_not_contain_takes_empty_text", "  type 31 \"555\"\n  click 27\n  click 21\n", {smith, xabc}},
        extract_case{"text_matches_whole_text_case", "  type 31 \"Tel 555\"\n  click 40\n", {zed}},
        extract_case{"text_matches_whole_text_no_case", "  type 31 \"Tel 555\"\n", {abc, zed}},
        extract_case{"text_starts_case", "  type 31 \"tel\"\n  click 26\n  click 40\n", {abc}},
        extract_case{"both_criteria", "  type 30 \"abc\"\n  click 17\n  type 31 \"Main\"\n  click 27\n", {abcd}},
        extract_case{"empty_title_with_do_not", "  click 11\n  click 17\n", {abc, abcd, smith, xabc, zed}}),
    [](const testing::TestParamInfo<extract_case>& info) { return std::string(info.param.name); });

TEST(extract_options, radio_groups_ok_and_the_profile) {
    scripted_run run;
    ASSERT_TRUE(run.play(R"(
command 21504
dialog 1500
  expect 10 checked 1
  expect 15 checked 1
  expect 20 checked 1
  expect 25 checked 1
  expect 40 checked 1
  expect 30 text ""
  click 11
  expect 11 checked 1
  expect 10 checked 0
  click 17
  expect 17 checked 1
  expect 15 checked 0
  expect 11 checked 1
  click 26
  expect 26 checked 1
  expect 25 checked 0
  click 40
  expect 40 checked 0
  type 30 "Sm\xe9th"
  type 31 "x"
  press 2
command 32265
expect profile ExtractFlags "12010"
expect profile ExtractTitle "Sm\xe9th"
expect profile ExtractText "x"
)")) << run.failure();
    // The next start shows what was stored; Cancel and a frame close keep it.
    EXPECT_TRUE(run.play(R"(
command 21504
dialog 1500
  expect 11 checked 1
  expect 17 checked 1
  expect 20 checked 1
  expect 26 checked 1
  expect 40 checked 0
  expect 30 text "Sm\xe9th"
  expect 31 text "x"
  click 10
  type 30 "other"
  press 3
command 21504
dialog 1500
  click 25
  close
command 21504
dialog 1500
  expect 11 checked 1
  expect 26 checked 1
  expect 30 text "Sm\xe9th"
  press 3
expect profile ExtractFlags "12010"
)")) << run.failure();
}

// A Cardfile whose cards are not in case-folded title order, as a catalogue
// sorted with case or another program's collation leaves them: every card
// comes out, in order, and only equal titles become one card.
TEST(extract, a_source_out_of_order_keeps_every_card) {
    scripted_run run;
    EXPECT_TRUE(run.play(R"(
cardfile source.crd "M.doc" "m" "a.txt" "a" "Zed" "z" "c.txt" "c" "C.TXT" "the longer text"
command 21502
open "Source Cardfile" source.crd
save "Output Cardfile" out.crd
dialog 5001
  press 3
expect cards out.crd "a.txt" "a" "C.TXT" "the longer text" "M.doc" "m" "Zed" "z"
expect card-list
)")) << run.failure();
}

TEST(extract, cancelled_source_saves_nothing) {
    scripted_run run;
    EXPECT_TRUE(run.play(R"(
command 21502
open "Source Cardfile" cancel
expect file out.crd missing
expect card-list
)")) << run.failure();
}

}  // namespace
