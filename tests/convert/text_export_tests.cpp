// Convert > From Cardfile, end to end: a Cardfile the test wrote is loaded
// and written as delimited text, and the text file must hold exactly the
// bytes of the DOS text layout. Writes fail through the card store's stream
// seam: the user is told, and a file of that name stays as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/play/scripted_run.h"
#include "cards/card_list.h"
#include "tests/cards/faulty_stream.h"
#include "tests/convert/convert_test_support.h"
#include "tests/support/file_faults.h"

namespace {

std::string export_steps(const std::string& target) {
    return "command 21002\n"
           "dialog 1020\n"
           "    press 2\n"
           "open \"Cardfile to Convert\" in.crd\n"
           "save \"Text file to create\" " +
           target + "\n";
}

struct export_case {
    const char* name;
    const char* profile;
    card_rows cards;     // of the Cardfile, in title order
    std::string bytes;   // of the text file
    const char* status;  // what the status line says afterwards
};

void PrintTo(const export_case& c, std::ostream* os) { *os << c.name; }

class text_export : public testing::TestWithParam<export_case> {};

TEST_P(text_export, writes_one_dos_line_per_card) {
    const export_case& c = GetParam();
    scripted_run run;
    write_profile(run, c.profile);
    EXPECT_TRUE(run.play(cards_step("cardfile", "in.crd", c.cards) + export_steps("out.txt") +
                         "expect file out.txt bytes " + hex(c.bytes) + "\nexpect card-list\n" + "expect status " +
                         quoted(c.status) + "\n"))
        << run.failure();
    EXPECT_EQ(temporary_files(run), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    cases, text_export,
    testing::Values(
        export_case{"tab", "", {{"A", "x\r\ny"}}, "A\tx\ty\r\n", "1 card written to out.txt"},
        // The delimiter is a line feed, which reaches the file as CR LF.
        export_case{
            "line_feed", "TextDelimiter=10\n", {{"A", "x\r\ny"}}, "A\r\nx\r\ny\r\n", "1 card written to out.txt"},
        export_case{"bar",
                    "TextDelimiter=124\n",
                    {{"Jones", ""}, {"Smith", "555-1234\r\nMain St"}},
                    "Jones|\r\nSmith|555-1234|Main St\r\n",
                    "2 cards written to out.txt"},
        export_case{
            "low_byte_of_the_code", "TextDelimiter=300\n", {{"A", "x\r\ny"}}, "A,x,y\r\n", "1 card written to out.txt"},
        export_case{"lone_line_feed_and_final_cr",
                    "",
                    {{"A", "x\ny"}, {"B", "z\r"}},
                    "A\tx\r\ny\r\nB\tz\t\r\n",
                    "2 cards written to out.txt"},
        export_case{"windows_1252_as_is",
                    "TextCharset=0\n",
                    {{"M\xfcller", "\x80 5"}},
                    "M\xfcller\t\x80 5\r\n",
                    "1 card written to out.txt"},
        export_case{"utf8",
                    "TextCharset=1\n",
                    {{"M\xfcller", "\x80 5\r\n\x81"}},
                    "M\xc3\xbcller\t\xe2\x82\xac 5\t\xc2\x81\r\n",
                    "1 card written to out.txt"},
        export_case{"automatic_writes_utf8",
                    "",
                    {{"M\xfcller", "\x80"}},
                    "M\xc3\xbcller\t\xe2\x82\xac\r\n",
                    "1 card written to out.txt"},
        export_case{"cyrillic_code_page_in_utf8",
                    "TextCharset=1\nCodePage=1251\n",
                    {{"\xcc\xee\xf1\xea\xe2\xe0", ""}},
                    "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0\t\r\n",
                    "1 card written to out.txt"},
        export_case{"no_cards", "", {}, "", "0 cards written to out.txt"}),
    [](const testing::TestParamInfo<export_case>& info) { return std::string(info.param.name); });

// Writing the cards and reading the text back gives the same Cardfile, as
// long as no title holds the delimiter and the limits are kept.
class round_trip : public testing::TestWithParam<const char*> {};

TEST_P(round_trip, gives_the_cards_back) {
    const card_rows cards = {{"", "no title"},
                             {"Adams", ""},
                             {"Baker", "Tel 2\r\nMain St\r\n\r\nlast line"},
                             {"M\xfcller \x80", "\xe9t\xe9 \x81\x8d\x8f\x90\x9d \xff"},
                             {std::string(40, 'T'), std::string(221, 'x')}};
    scripted_run run;
    write_profile(run, GetParam());
    EXPECT_TRUE(run.play(cards_step("cardfile", "in.crd", cards) + export_steps("out.txt") +
                         "command 21001\n"
                         "dialog 1010\n"
                         "    press 2\n"
                         "open \"File to Convert\" out.txt\n"
                         "save \"Output Cardfile\" back.crd\n"
                         "dialog 5001\n"
                         "    press 3\n"
                         "expect file back.crd same-as in.crd\n"))
        << run.failure();
}

INSTANTIATE_TEST_SUITE_P(profiles, round_trip,
                         testing::Values("", "TextDelimiter=124\n", "TextDelimiter=59\nTextCharset=1\n"));

TEST(text_export_dialogs, the_name_is_used_as_typed_and_cancel_writes_nothing) {
    scripted_run run;
    EXPECT_TRUE(run.play(cards_step("cardfile", "in.crd", {{"A", "x"}}) + export_steps("plain") +
                         "expect file plain bytes 410978"
                         "0D0A\n"
                         "expect file plain.txt missing\n"
                         "command 21002\n"
                         "dialog 1020\n"
                         "    press 2\n"
                         "open \"Cardfile to Convert\" in.crd\n"
                         "save \"Text file to create\" cancel\n"
                         "expect card-list\n"
                         "command 21002\n"
                         "dialog 1020\n"
                         "    press 2\n"
                         "open \"Cardfile to Convert\" cancel\n"))
        << run.failure();
}

TEST(text_export_dialogs, a_file_that_is_no_cardfile_is_not_converted) {
    scripted_run run;
    EXPECT_TRUE(
        run.play("file in.crd \"Just text\\r\\n\"\n"
                 "command 21002\n"
                 "dialog 1020\n"
                 "    press 2\n"
                 "open \"Cardfile to Convert\" in.crd\n"
                 "error \"Error reading Cardfile\"\n"
                 "expect card-list\n"))
        << run.failure();
}

struct write_fault {
    const char* name;
    fault_plan plan;
};

void PrintTo(const write_fault& c, std::ostream* os) { *os << c.name; }

class text_write_fault : public testing::TestWithParam<write_fault> {};

// A full disk anywhere in the file, at the flush or at the close, and a
// file that cannot be created: the user is told, the older file of that
// name keeps every byte, and no temporary file is left beside it.
TEST_P(text_write_fault, leaves_the_older_file_as_it_was) {
    card_rows cards;
    for (int i = 0; i < 400; ++i)
        cards.emplace_back("Card " + std::to_string(1000 + i), std::string(300, 'x') + "\r\n" + std::string(100, 'y'));
    scripted_run run;
    write_bytes(run.folder + "/out.txt", "an older file");
    std::string script = cards_step("cardfile", "in.crd", cards) + export_steps("out.txt") +
                         "confirm \"out.txt already exists.\\nDo you want to replace it?\" yes\n"
                         "error \"Error writing text file\"\n"
                         "expect file out.txt bytes 616E206F6C6465722066696C65\n"
                         "expect card-list\n"
                         "expect status \"Nothing was written: out.txt could not be written\"\n";
    faulty_streams faults(GetParam().plan);
    EXPECT_TRUE(run.play(script)) << run.failure();
    EXPECT_EQ(temporary_files(run), std::vector<std::string>{});
}

// Each call of the export on the file layer failing in turn (the temporary
// file's open, each write, the flush at the end, the sync, the close, the
// rename): the user is told, the older file keeps every byte and nothing is
// left beside it. The save that goes through also removes what a killed
// save of a process that is gone left in that folder.
TEST(text_write_file_calls, each_failing_in_turn_leaves_the_older_file_as_it_was) {
    card_rows cards;
    for (int i = 0; i < 400; ++i)
        cards.emplace_back("Card " + std::to_string(1000 + i), std::string(300, 'x') + "\r\n" + std::string(100, 'y'));
    const std::string older = "an older file";
    const std::string steps = cards_step("cardfile", "in.crd", cards) + export_steps("sub/out.txt") +
                              "confirm \"out.txt already exists.\\nDo you want to replace it?\" yes\n";
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string leftover = ".tavrin-" + std::to_string(gone) + "-1-0badcafe.tmp";
    std::set<std::string> failed;
    for (int n = 1;; ++n) {
        scripted_run run;
        const std::string sub = run.folder + "/sub";
        std::filesystem::create_directories(sub);
        write_bytes(sub + "/out.txt", older);
        write_bytes(sub + "/" + leftover, "half a file");
        std::string call;
        bool played = false;
        {
            file_faults faults(sub, n);
            played = run.play(steps +
                              "error \"Error writing text file\"\n"
                              "expect file sub/out.txt bytes 616E206F6C6465722066696C65\n");
            call = faults.failed_call();
        }
        if (call.empty()) {
            // No call failed: the export went through, and the script that
            // expected an error stopped there.
            EXPECT_FALSE(played);
            EXPECT_NE(read_bytes(sub + "/out.txt"), older);
            EXPECT_FALSE(std::filesystem::exists(sub + "/" + leftover));
            break;
        }
        SCOPED_TRACE("call " + std::to_string(n) + ": " + call);
        failed.insert(call);
        EXPECT_TRUE(played) << run.failure();
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(sub))
            left.push_back(entry.path().filename().string());
        // Only the older file, and the dead save's leftover where the failure
        // came before the cleanup's turn.
        EXPECT_TRUE(std::find(left.begin(), left.end(), "out.txt") != left.end());
        for (const std::string& name : left) EXPECT_TRUE(name == "out.txt" || name == leftover) << name;
    }
    EXPECT_EQ(failed, (std::set<std::string>{"close", "open", "rename", "sync", "write"}));
}

fault_plan stored(size_t bytes) {
    fault_plan plan;
    plan.bytes_stored = bytes;
    return plan;
}

fault_plan failing_commit() {
    fault_plan plan;
    plan.fail_commit = true;
    return plan;
}

fault_plan failing_open() {
    fault_plan plan;
    plan.fail_open = true;
    return plan;
}

INSTANTIATE_TEST_SUITE_P(
    faults, text_write_fault,
    testing::Values(write_fault{"first_byte", stored(0)}, write_fault{"inside_the_first_line", stored(5)},
                    write_fault{"after_the_first_block", stored(70000)}, write_fault{"one_byte_short", stored(165199)},
                    write_fault{"at_flush_or_close", failing_commit()}, write_fault{"cannot_create", failing_open()}),
    [](const testing::TestParamInfo<write_fault>& info) { return std::string(info.param.name); });

}  // namespace
