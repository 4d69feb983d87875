// Convert > To Cardfile on delimited text, end to end: the real program reads
// a text file that the test wrote, a scripted user answers its dialogs, and
// the Cardfile written must hold exactly the cards the lines give. Cancel in
// the progress dialog is pressed at chosen counts of a long file, and the
// file's reading fails through the text reader's seam.
#include <gtest/gtest.h>

#include <cerrno>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/play/scripted_run.h"
#include "convert/text_stream.h"
#include "tests/convert/convert_test_support.h"
#include "tests/convert/progress_watch.h"

namespace {

const char* convert_steps =
    "command 21001\n"
    "dialog 1010\n"
    "    press 2\n"
    "open \"File to Convert\" in.txt\n";

const char* save_steps =
    "save \"Output Cardfile\" out.crd\n"
    "dialog 5001\n"
    "    press 3\n";

struct import_case {
    const char* name;
    const char* profile;  // keys of section "tavrin"
    std::string bytes;    // of the text file
    card_rows cards;      // of the Cardfile written, in title order
};

void PrintTo(const import_case& c, std::ostream* os) { *os << c.name; }

class text_import : public testing::TestWithParam<import_case> {};

TEST_P(text_import, saves_the_cards_that_the_lines_give) {
    const import_case& c = GetParam();
    scripted_run run;
    write_profile(run, c.profile);
    write_bytes(run.folder + "/in.txt", c.bytes);
    EXPECT_TRUE(run.play(std::string(convert_steps) + save_steps + cards_step("expect cards", "out.crd", c.cards) +
                         "expect card-list\n"))
        << run.failure();
}

const std::string s50 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
const std::string s300 = std::string(150, 'p') + std::string(150, 'q');
const card_rows abc = {{"Adams", "Tel 1"}, {"Baker", "Tel 2\r\nMain St"}, {"Clark", ""}};

INSTANTIATE_TEST_SUITE_P(
    cases, text_import,
    testing::Values(
        import_case{"bar_delimiter",
                    "TextDelimiter=124\n",
                    "Smith|Phone 555|Main Street\n",
                    {{"Smith", "Phone 555\r\nMain Street"}}},
        // 41 title characters in the list; the Cardfile keeps 40.
        import_case{"title_of_50", "", s50 + "\n", {{s50.substr(0, 40), ""}}},
        import_case{"text_of_300", "", "T\t" + s300 + "\n", {{"T", s300.substr(0, 221)}}},
        import_case{"line_of_600",
                    "",
                    std::string(511, 'b') + std::string(89, 'c') + "\n",
                    {{std::string(40, 'b'), ""}, {std::string(40, 'c'), ""}}},
        import_case{"line_of_511", "", std::string(511, 'a') + "\n", {{"", ""}, {std::string(40, 'a'), ""}}},
        import_case{"empty_line", "", "B\tb\n\nA\ta\n", {{"", ""}, {"A", "a"}, {"B", "b"}}},
        import_case{"lf_lines", "", "Clark\nBaker\tTel 2\tMain St\nAdams\tTel 1\n", abc},
        import_case{"crlf_lines", "", "Clark\r\nBaker\tTel 2\tMain St\r\nAdams\tTel 1\r\n", abc},
        import_case{"ctrl_z_ends_the_file", "", "Adams\tTel 1\nBa\x1aker\nClark\n", {{"Adams", "Tel 1"}, {"Ba", ""}}},
        import_case{"windows_1252_bytes_as_they_are", "", "M\xfcller\t\x80 5\n", {{"M\xfcller", "\x80 5"}}},
        import_case{"utf8_to_windows_1252",
                    "TextCharset=1\n",
                    "\xef\xbb\xbfM\xc3\xbcller\t\xe2\x82\xac 5\t\xe4\xb8\xad\n",
                    {{"M\xfcller", "\x80 5\r\n?"}}},
        // Automatic, the default of a new profile: UTF-8 where the bytes are
        // well-formed UTF-8 beyond ASCII or start with a byte-order mark.
        import_case{"automatic_takes_utf8", "", "M\xc3\xbcller\t\xe2\x82\xac\n", {{"M\xfcller", "\x80"}}},
        import_case{"automatic_keeps_code_page_bytes", "", "M\xfcller\t\xc3\xa9\n", {{"M\xfcller", "\xc3\xa9"}}},
        import_case{"automatic_takes_a_byte_order_mark",
                    "",
                    "\xef\xbb\xbf"
                    "Adams\n",
                    {{"Adams", ""}}},
        import_case{"automatic_cut_sequence_is_code_page", "", "A\tB\xc3", {{"A", "B\xc3"}}},
        import_case{"automatic_stops_at_ctrl_z", "", "M\xc3\xbcller\x1a\xff", {{"M\xfcller", ""}}},
        // ASCII runs longer than eight bytes before the first character beyond it.
        import_case{"automatic_after_long_ascii",
                    "",
                    "Adams\tMain Street 12\nBaker\tHigh Road 345678 M\xc3\xbcller\n",
                    {{"Adams", "Main Street 12"}, {"Baker", "High Road 345678 M\xfcller"}}},
        // The Cardfile code page decides the bytes of the cards.
        import_case{"utf8_into_cyrillic",
                    "TextCharset=1\nCodePage=1251\n",
                    "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0\t\xc5\x81\n",
                    {{"\xcc\xee\xf1\xea\xe2\xe0", "?"}}},
        import_case{"automatic_into_greek",
                    "CodePage=1253\n",
                    "\xce\x91\xce\xb8\xce\xae\xce\xbd\xce\xb1\n",
                    {{"\xc1\xe8\xde\xed\xe1", ""}}}),
    [](const testing::TestParamInfo<import_case>& info) { return std::string(info.param.name); });

// A file that gives no lines saves nothing: the common save step says so.
TEST(text_import_ends, an_empty_file_gives_no_card) {
    scripted_run run;
    write_bytes(run.folder + "/in.txt",
                "\x1a"
                "Adams\n");
    EXPECT_TRUE(run.play(std::string(convert_steps) + "dialog 5020\n"
                                                      "    press 2\n"
                                                      "expect file out.crd missing\n"))
        << run.failure();
}

// A file that cannot be opened ends the import: no progress, no save; a
// message box and the status line say why nothing was read.
TEST(text_import_ends, a_file_that_cannot_be_opened_says_why) {
    scripted_run run;
    EXPECT_TRUE(run.play("unreadable in.txt\n" + std::string(convert_steps) +
                         "error \"Error opening text file\\nin.txt: Permission denied\"\n"
                         "expect card-list\n"
                         "expect status \"Nothing was read from in.txt: permission denied\"\n"))
        << run.failure();
}

constexpr long long_file_lines = 100000;

// Lines in falling title order, so that each card goes to the front of the
// list and the test measures the import rather than the list's walk.
std::string long_file() {
    std::string bytes;
    for (long i = long_file_lines; i >= 1; --i) {
        char line[64];
        std::snprintf(line, sizeof line, "Line %06ld\tText of line %ld\r\n", i, i);
        bytes += line;
    }
    return bytes;
}

class progress_cancel : public testing::TestWithParam<long> {};

TEST_P(progress_cancel, stops_the_import_there_and_saves_nothing) {
    scripted_run run;
    write_bytes(run.folder + "/in.txt", long_file());
    progress_watch watch(GetParam());
    EXPECT_TRUE(play_watched(run, watch,
                             std::string(convert_steps) +
                                 "expect card-list\n"
                                 "expect file out.crd missing\n"
                                 "expect status \"Nothing was saved: the conversion was cancelled\"\n"))
        << run.failure();
    // The window shows a count at most about 20 times a second, so the
    // watch presses Cancel at the first count shown from there on.
    EXPECT_GE(watch.cancelled_at, GetParam());
    // The count stopped at the update that saw the click.
    ASSERT_FALSE(watch.shown.empty());
    EXPECT_EQ(watch.shown.back(), watch.cancelled_at);
}

INSTANTIATE_TEST_SUITE_P(counts, progress_cancel, testing::Values(1L, 2L, 32768L, long_file_lines));

TEST(progress_count, counts_every_line_of_a_long_file_and_saves_them) {
    scripted_run run;
    write_bytes(run.folder + "/in.txt", long_file());
    progress_watch watch(0);
    EXPECT_TRUE(play_watched(run, watch,
                             std::string(convert_steps) + "save \"Output Cardfile\" out.crd\n"
                                                          "dialog 5010\n"
                                                          "    press 3\n"
                                                          "dialog 5001\n"
                                                          "    press 3\n"
                                                          "expect card-list\n"))
        << run.failure();
    // From the first line, rising, to the last line, past what 16 bits
    // hold: the window always ends on the final count.
    ASSERT_FALSE(watch.shown.empty());
    EXPECT_EQ(watch.shown.front(), 1);
    for (size_t i = 1; i < watch.shown.size(); ++i) ASSERT_GT(watch.shown[i], watch.shown[i - 1]);
    EXPECT_EQ(watch.shown.back(), long_file_lines);
    // One Cardfile of 1,260 cards, the first titles in order.
    std::string crd = read_bytes(run.folder + "/out.crd");
    ASSERT_GT(crd.size(), size_t(5 + 52));
    EXPECT_EQ(crd.substr(0, 3), "MGC");
    EXPECT_EQ(static_cast<unsigned char>(crd[3]) | static_cast<unsigned char>(crd[4]) << 8, 1260);
    EXPECT_EQ(std::string(crd.data() + 5 + 11), "Line 000001");
}

// The reading fails after a given number of bytes, through the text
// reader's seam; files open as usual.
size_t fail_after = 0;

class failing_file final : public text_source {
public:
    explicit failing_file(std::unique_ptr<text_source> inner) : inner_(std::move(inner)) {}
    long read(char* buffer, size_t size) override {
        if (given_ >= fail_after) {
            errno = EIO;
            return -1;
        }
        size_t room = fail_after - given_;
        long got = inner_->read(buffer, size < room ? size : room);
        if (got > 0) given_ += size_t(got);
        return got;
    }

private:
    std::unique_ptr<text_source> inner_;
    size_t given_ = 0;
};

std::unique_ptr<text_source> failing_opener(const char* path) {
    std::unique_ptr<text_source> inner = open_file_text_source(path);
    if (inner == nullptr) return nullptr;
    return std::make_unique<failing_file>(std::move(inner));
}

class read_error : public testing::TestWithParam<size_t> {};

TEST_P(read_error, says_so_and_saves_nothing) {
    scripted_run run;
    write_bytes(run.folder + "/in.txt", "Adams\tTel 1\nBaker\tTel 2\nClark\tTel 3\n");
    write_bytes(run.folder + "/out.crd", "an older file");
    fail_after = GetParam();
    text_source_opener previous = set_text_source_opener(failing_opener);
    bool passed = run.play(std::string(convert_steps) +
                           "error \"Error reading text file\\nin.txt: Input/output error\"\n"
                           "expect card-list\n"
                           "expect file out.crd bytes 616E206F6C6465722066696C65\n"
                           "expect status \"Nothing was saved: in.txt could not be read to its end\"\n");
    set_text_source_opener(previous);
    EXPECT_TRUE(passed) << run.failure();
}

// At the first byte, inside a line, and just before the end.
INSTANTIATE_TEST_SUITE_P(after_bytes, read_error, testing::Values(size_t(0), size_t(17), size_t(35)));

}  // namespace
