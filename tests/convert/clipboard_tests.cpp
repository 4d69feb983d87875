// Edit > Copy Cardfile to Clipboard and Edit > Paste Clipboard to a
// Cardfile, end to end on the toolkit's clipboard: the text a copy leaves
// there, byte for byte, and the Cardfile that a paste of a text writes.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <string>
#include <vector>

#include "app/play/script_player.h"
#include "app/play/scripted_run.h"
#include "tests/convert/convert_test_support.h"

namespace {

// Covers an empty text and a text with a line break. In the copied text the first still gets its
// tab, and the CR LF inside the second becomes another tab.
const card_rows jones_smith = {{"Jones", ""}, {"Smith", "555-1234\r\nMain St"}};

// Adds "clipboard picture": the clipboard then holds an image and no text.
void add_picture_verb(script_player& player) {
    player.add_verb("clipboard picture", [](const std::vector<std::string>&, std::string*) {
        QImage picture(4, 4, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled.
        picture.fill(Qt::red);
        auto* data = new QMimeData;
        data->setImageData(picture);
        // The clipboard takes ownership of the data, so it is not deleted here. The new data
        // replaces everything held before, which is how the text goes away.
        QGuiApplication::clipboard()->setMimeData(data);
        return true;
    });
}

// The command opens a file dialog, and the second step answers it with the path, so the two lines
// must stay together and in this order.
std::string copy_steps(const std::string& path) {
    return "command 32515\nopen \"Cardfile to copy to Clipboard\" " + path + "\n";
}

// The steps of a paste that saves: the dialog comes after the file has been named. A test that
// cancels the save has no such dialog and writes its own steps.
const char* paste_steps =
    "command 32516\n"
    "save \"Output Cardfile\" out.crd\n"
    "dialog 5001\n"
    "    press 3\n";

struct copy_case {
    const char* name;
    // Lines for the profile's section, each with its own line end. Empty leaves a section without
    // keys, and so the default delimiter, the tab.
    const char* profile;
    card_rows cards;
    std::string text;    // on the clipboard afterwards, as Windows-1252 bytes
    const char* status;  // what the status line says afterwards
};

// GoogleTest finds this by its name and prints the case's name with it, instead of the bytes of
// the struct.
void PrintTo(const copy_case& c, std::ostream* os) { *os << c.name; }

class clipboard_copy : public testing::TestWithParam<copy_case> {};

TEST_P(clipboard_copy, puts_one_line_per_card_on_the_clipboard) {
    const copy_case& c = GetParam();
    scripted_run run;
    write_profile(run, c.profile);
    // The clipboard starts with "before" so that the empty Cardfile's case can tell an untouched
    // clipboard from one that was emptied.
    EXPECT_TRUE(run.play("clipboard set \"before\"\n" + cards_step("cardfile", "in.crd", c.cards) +
                         copy_steps("in.crd") + "clipboard expect " + quoted(c.text) + "\nexpect card-list\n" +
                         "expect status " + quoted(c.status) + "\n"))
        << run.failure();
}

// Delimiter 124 is the bar, and it replaces the line breaks inside a text as well as the tab after
// the title. In "x\ny\r" the lone line feed stays and the final carriage return becomes a tab. The
// literals break off after \xdf because a following "e" would be read as one more hex digit.
INSTANTIATE_TEST_SUITE_P(
    cases, clipboard_copy,
    testing::Values(
        copy_case{"tab", "", jones_smith, "Jones\t\r\nSmith\t555-1234\tMain St\r\n", "2 cards copied to the clipboard"},
        copy_case{"bar", "TextDelimiter=124\n", jones_smith, "Jones|\r\nSmith|555-1234|Main St\r\n",
                  "2 cards copied to the clipboard"},
        copy_case{"lone_line_feed_kept_final_cr_replaced",
                  "",
                  {{"A", "x\ny\r"}},
                  "A\tx\ny\t\r\n",
                  "1 card copied to the clipboard"},
        copy_case{"accents_and_euro",
                  "",
                  {{"M\xfcller",
                    "\x80 5\r\nStra\xdf"
                    "e"}},
                  "M\xfcller\t\x80 5\tStra\xdf"
                  "e\r\n",
                  "1 card copied to the clipboard"},
        // The text file's character set is for files only.
        copy_case{"utf8_setting_changes_nothing",
                  "TextCharset=1\n",
                  {{"\xe9", "\x80"}},
                  "\xe9\t\x80\r\n",
                  "1 card copied to the clipboard"},
        copy_case{
            "empty_cardfile_leaves_the_clipboard", "", {}, "before", "Nothing was copied: the Cardfile holds no card"}),
    [](const testing::TestParamInfo<copy_case>& info) { return std::string(info.param.name); });

struct paste_case {
    const char* name;
    std::string text;  // set on the clipboard, as Windows-1252 bytes
    card_rows cards;   // of the Cardfile written, in title order
};

void PrintTo(const paste_case& c, std::ostream* os) { *os << c.name; }

class clipboard_paste : public testing::TestWithParam<paste_case> {};

TEST_P(clipboard_paste, saves_one_card_per_line) {
    const paste_case& c = GetParam();
    scripted_run run;
    EXPECT_TRUE(run.play("clipboard set " + quoted(c.text) + "\n" + paste_steps +
                         cards_step("expect cards", "out.crd", c.cards) + "expect card-list\n"))
        << run.failure();
}

// Two letters make the place of the cut visible: the first 40 bytes are 30 A and 10 B.
const std::string t60 = std::string(30, 'A') + std::string(30, 'B');

// A title is cut to 40 bytes and a plain text to 461. A tab in the text becomes CR LF: met after
// 460 bytes it still adds both, which gives 462, and the "yz" behind it is dropped. In
// "B\tb\n\rA\ta\r\n" the line feed ends the first line and the carriage return ends an empty one,
// which becomes a card with no title and no text. The final CR LF adds no further card.
INSTANTIATE_TEST_SUITE_P(
    cases, clipboard_paste,
    testing::Values(paste_case{"what_a_copy_gave", "Jones\t\r\nSmith\t555-1234\tMain St\r\n", jones_smith},
                    paste_case{"title_of_60", t60 + "\ttext", {{t60.substr(0, 40), "text"}}},
                    paste_case{"text_of_500", "T\t" + std::string(500, 'x'), {{"T", std::string(461, 'x')}}},
                    paste_case{"tab_at_460_gives_462",
                               "T\t" + std::string(460, 'x') + "\tyz",
                               {{"T", std::string(460, 'x') + "\r\n"}}},
                    paste_case{"lf_cr_and_empty_lines", "B\tb\n\rA\ta\r\n", {{"", ""}, {"A", "a"}, {"B", "b"}}},
                    paste_case{"no_tab", "Adams", {{"Adams", ""}}},
                    paste_case{"accents_and_euro", "M\xfcller\t\x80 5", {{"M\xfcller", "\x80 5"}}}),
    [](const testing::TestParamInfo<paste_case>& info) { return std::string(info.param.name); });

// Copied with the bar, a line has no tab: pasted, each whole line is a
// title, cut to 40, with an empty text.
TEST(clipboard_round_trip, the_bar_gives_titles_only) {
    scripted_run run;
    write_profile(run, "TextDelimiter=124\n");
    // The second line becomes "Smith|555-1234|Main St|" and 30 z. The part before the z has 23
    // bytes, so 17 of them fit into a title of 40.
    card_rows cards = {{"Jones", ""}, {"Smith", "555-1234\r\nMain St\r\n" + std::string(30, 'z')}};
    EXPECT_TRUE(run.play(cards_step("cardfile", "in.crd", cards) + copy_steps("in.crd") + paste_steps +
                         cards_step("expect cards", "out.crd",
                                    {{"Jones|", ""}, {"Smith|555-1234|Main St|" + std::string(17, 'z'), ""}})))
        << run.failure();
}

TEST(clipboard_round_trip, the_tab_gives_the_cards_back) {
    scripted_run run;
    // The cards are already in title order, the order in which a paste writes them, so the two
    // files can match. The blank line in the last text travels as two tabs in a row, and each
    // turns back into a CR LF.
    card_rows cards = {{"", "no title"}, {"Adams", ""}, {"M\xfcller \x80", "Tel 2\r\n\r\nlast \xff"}};
    EXPECT_TRUE(run.play(cards_step("cardfile", "in.crd", cards) + copy_steps("in.crd") + paste_steps +
                         "expect file out.crd same-as in.crd\n"))
        << run.failure();
}

// Nothing to paste: nothing is asked, shown or saved, and the Paste item is
// greyed out from the next activation on.
TEST(clipboard_paste_nothing, a_picture_or_an_empty_text) {
    // The paste command is sent even while its item is greyed out, so the command's own check for
    // text is tested apart from the menu. The picture step is no built-in verb: add_picture_verb,
    // passed along with the script, adds it.
    scripted_run run;
    EXPECT_TRUE(
        run.play("clipboard set \"Smith\"\n"
                 "activate\n"
                 "expect menu \"&Edit\" \"&Paste Clipboard to a Cardfile\" enabled 1\n"
                 // The item changes only when the window next gains the focus.
                 "clipboard picture\n"
                 "expect menu \"&Edit\" \"&Paste Clipboard to a Cardfile\" enabled 1\n"
                 "activate\n"
                 "expect menu \"&Edit\" \"&Paste Clipboard to a Cardfile\" enabled 0\n"
                 "command 32516\n"
                 "expect status \"Nothing was pasted: the clipboard holds no text\"\n"
                 "clipboard set \"\"\n"
                 "command 32516\n"
                 "expect card-list\n"
                 "expect file out.crd missing\n"
                 "expect status \"Nothing was pasted: the clipboard holds no text\"\n",
                 add_picture_verb))
        << run.failure();
}

TEST(clipboard_paste_nothing, a_cancelled_save_writes_nothing) {
    scripted_run run;
    EXPECT_TRUE(
        run.play("clipboard set \"Jones\\tTel 1\"\n"
                 "command 32516\n"
                 "save \"Output Cardfile\" cancel\n"
                 "expect card-list\n"
                 "expect file out.crd missing\n"))
        << run.failure();
}

// Two ways for a copy to end early: a file that cannot be read, which shows an error, and a
// cancelled file dialog, which shows none. The clipboard is compared after each.
TEST(clipboard_copy_errors, a_file_that_is_no_cardfile_leaves_the_clipboard) {
    scripted_run run;
    EXPECT_TRUE(
        run.play("clipboard set \"before\"\n"
                 "file in.crd \"Just text\\r\\n\"\n" +
                 copy_steps("in.crd") +
                 "error \"Error reading Cardfile\"\n"
                 "expect card-list\n"
                 "clipboard expect \"before\"\n"
                 "command 32515\n"
                 "open \"Cardfile to copy to Clipboard\" cancel\n"
                 "clipboard expect \"before\"\n"))
        << run.failure();
}

}  // namespace
