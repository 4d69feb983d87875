// Reading delimited text without the GUI: the DOS text stream (CR dropped,
// Ctrl-Z ends the file, UTF-8 turned into the cards' Windows-1252), the line
// reader's 511-character pieces, and how one line splits into a card.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "convert/charset.h"
#include "convert/text_import.h"
#include "convert/text_stream.h"

namespace {

// Every piece READ_TEXT_LINE gives for the bytes, until it reports the end.
std::vector<std::string> pieces(const std::string& bytes, int16_t charset = TEXT_CHARSET_ANSI) {
    // The size goes along with the pointer, so a zero byte in the middle of the bytes reaches the
    // stream instead of ending them.
    text_stream stream(buffer_text_source(bytes.data(), bytes.size()), charset);
    // Each turn copies text_line into a string of its own before the next call reads another
    // piece. The copy runs to the first zero byte, so "ab\0cd" is kept as "ab".
    std::vector<std::string> lines;
    while (READ_TEXT_LINE(&stream) == 0) lines.emplace_back(text_line);
    return lines;
}

using lines = std::vector<std::string>;

struct piece_case {
    const char* name;
    std::string bytes;
    // The pieces come without their line feeds. An empty list means that the very first call
    // reports the end, while a list holding "" means one empty line.
    lines expected;
};

// GoogleTest finds this by argument type and prints the case's name in a failure, not the raw
// bytes of the struct.
void PrintTo(const piece_case& c, std::ostream* os) { *os << c.name; }

class line_pieces : public testing::TestWithParam<piece_case> {};

TEST_P(line_pieces, come_as_the_file_gives_them) { EXPECT_EQ(pieces(GetParam().bytes), GetParam().expected); }

const std::string a511(511, 'a');
// The change of letter marks the place of the cut: 511 b, then 89 c.
const std::string b600 = std::string(511, 'b') + std::string(89, 'c');

// A feed ends a piece only if the piece has not filled up before it. In the line of 600 it ends
// the second piece of 89 characters, and no empty one follows. In the line of 511 the first piece
// is full before the feed is read, so the feed gives "" by itself. The case with a zero byte
// passes the length 9, since a string built from the literal alone would stop after "ab".
INSTANTIATE_TEST_SUITE_P(
    cases, line_pieces,
    testing::Values(piece_case{"lf_lines", "one\ntwo\n", {"one", "two"}},
                    piece_case{"crlf_lines_read_as_lf", "one\r\ntwo\r\n", {"one", "two"}},
                    piece_case{"cr_dropped_anywhere", "o\rne\r\r\nt\rwo", {"one", "two"}},
                    piece_case{"last_line_without_feed", "one\ntwo", {"one", "two"}},
                    piece_case{"empty_lines_are_lines", "\n\nx\n", {"", "", "x"}},
                    piece_case{"ctrl_z_ends_the_file", "one\ntw\x1ao\nthree\n", {"one", "tw"}},
                    piece_case{"ctrl_z_first",
                               "\x1a"
                               "one\n",
                               {}},
                    piece_case{"empty_file", "", {}},
                    piece_case{
                        "line_of_600_gives_two_pieces", b600 + "\n", {std::string(511, 'b'), std::string(89, 'c')}},
                    piece_case{"line_of_511_then_its_feed_alone", a511 + "\nz\n", {a511, "", "z"}},
                    piece_case{"cr_not_counted_in_a_piece", a511 + "\r\n", {a511, ""}},
                    piece_case{"nul_byte_ends_the_piece_text", std::string("ab\0cd\nef\n", 9), {"ab", "ef"}}),
    [](const testing::TestParamInfo<piece_case>& info) { return std::string(info.param.name); });

struct utf8_case {
    const char* name;
    std::string bytes;
    std::string expected;  // the one line, as Windows-1252 bytes
};

void PrintTo(const utf8_case& c, std::ostream* os) { *os << c.name; }

class utf8_lines : public testing::TestWithParam<utf8_case> {};

// The expected value is a list of exactly one line, so a case also fails if its bytes give no
// piece or a second one.
TEST_P(utf8_lines, read_as_windows_1252) {
    EXPECT_EQ(pieces(GetParam().bytes, TEXT_CHARSET_UTF8), lines{GetParam().expected});
}

// A well-formed character that the code page lacks gives one question mark, whatever its length:
// E4 B8 AD and F0 9F 98 80 give two in all. The eight bytes of the overlong and surrogate case
// give one each, but the cut E2 82 at the end gives a single one. Some literals are split because
// a hex escape would swallow a following "b" as another digit, and because two question marks
// before "!" can be read as a trigraph.
INSTANTIATE_TEST_SUITE_P(
    cases, utf8_lines,
    testing::Values(utf8_case{"ascii", "Smith\t555\n", "Smith\t555"},
                    utf8_case{"latin_letters", "M\xc3\xbcller \xc3\xa9t\xc3\xa9\n", "M\xfcller \xe9t\xe9"},
                    utf8_case{"euro_and_quotes", "\xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d \xc5\xa0\n",
                              "\x80 \x93q\x94 \x8a"},
                    utf8_case{"undefined_positions_as_controls", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d",
                              "\x81\x8d\x8f\x90\x9d"},
                    utf8_case{"other_c1_control_not_held", "a\xc2\x80z", "a?z"},
                    utf8_case{"outside_windows_1252", "\xe4\xb8\xad\xf0\x9f\x98\x80!",
                              "?"
                              "?!"},
                    utf8_case{"leading_bom_skipped", "\xef\xbb\xbfTitle\n", "Title"},
                    utf8_case{"bom_later_is_a_character",
                              "a\xef\xbb\xbf"
                              "b",
                              "a?b"},
                    utf8_case{"lone_continuation",
                              "a\x80"
                              "b",
                              "a?b"},
                    utf8_case{"broken_sequence_keeps_next", "a\xc3z", "a?z"},
                    utf8_case{"overlong_and_surrogate", "\xc0\xaf\xe0\x80\xaf\xed\xa0\x80", "????????"},
                    utf8_case{"truncated_at_end", "ab\xe2\x82", "ab?"},
                    utf8_case{"windows_1252_byte_is_malformed", "caf\xe9\n", "caf?"}),
    [](const testing::TestParamInfo<utf8_case>& info) { return std::string(info.param.name); });

// 511 characters of the card, however many bytes UTF-8 needs for them.
TEST(utf8_pieces, count_characters_not_bytes) {
    std::string line;
    // Each character takes two bytes, 1200 in all. A limit counted in bytes would cut after 255
    // characters, in the middle of the next.
    for (int i = 0; i < 600; ++i) line += "\xc3\xa9";
    lines got = pieces(line + "\n", TEXT_CHARSET_UTF8);
    EXPECT_EQ(got, (lines{std::string(511, '\xe9'), std::string(89, '\xe9')}));
}

// A source that gives its bytes in small reads, then fails.
class failing_source final : public text_source {
public:
    explicit failing_source(std::string bytes) : bytes_(std::move(bytes)) {}
    long read(char* buffer, size_t size) override {
        // Where a finished source would report its end, this one reports an error, at once if it
        // was given no bytes.
        if (at_ >= bytes_.size()) return -1;
        // At most three bytes a read, so lines run across reads: "one", "\ntw", "o\nt", "hr", then
        // the failure.
        size_t n = std::min<size_t>({size, 3, bytes_.size() - at_});
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return long(n);
    }

private:
    std::string bytes_;
    // Bytes handed out so far. It never passes the size of bytes_, so the subtraction in read
    // cannot wrap.
    size_t at_ = 0;
};

TEST(text_stream_errors, a_read_error_ends_the_lines_and_is_reported) {
    text_stream stream(std::make_unique<failing_source>("one\ntwo\nthr"), TEXT_CHARSET_ANSI);
    lines got;
    while (READ_TEXT_LINE(&stream) == 0) got.emplace_back(text_line);
    // The piece that the error cut is not handed out as a line.
    EXPECT_EQ(got, (lines{"one", "two"}));
    // The loop stops on any nonzero result, so it is failed() that tells a broken read from the
    // plain end.
    EXPECT_TRUE(stream.failed());
}

TEST(text_stream_errors, the_end_of_the_bytes_is_no_error) {
    std::string bytes = "one\ntwo";
    text_stream stream(buffer_text_source(bytes.data(), bytes.size()), TEXT_CHARSET_ANSI);
    // The lines themselves don't matter here; reading them brings the stream to its end, which
    // falls inside a line without a feed.
    while (READ_TEXT_LINE(&stream) == 0) {
    }
    EXPECT_FALSE(stream.failed());
}

// A missing path, a directory and a device all give a null pointer in place of a source. /dev/zero
// would otherwise supply bytes without end.
TEST(text_stream_files, only_regular_files_open) {
    EXPECT_EQ(open_file_text_source("/nonexistent/file.txt"), nullptr);
    EXPECT_EQ(open_file_text_source("/"), nullptr);
    EXPECT_EQ(open_file_text_source("/dev/zero"), nullptr);
}

struct split_case {
    const char* name;
    std::string line;
    // The character code of the delimiter, such as 9 for a tab or 124 for a bar.
    int16_t delimiter;
    std::string title;
    std::string text;
};

void PrintTo(const split_case& c, std::ostream* os) { *os << c.name; }

class line_split : public testing::TestWithParam<split_case> {};

TEST_P(line_split, gives_title_and_text) {
    const split_case& c = GetParam();
    text_line_card card;
    split_text_line(c.line.c_str(), c.delimiter, &card);
    EXPECT_EQ(std::string(card.title), c.title);
    EXPECT_EQ(std::string(card.text), c.text);
}

// Fifty different characters, so a cut one place off shows: the 41st is "o".
const std::string chars50 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
const std::string chars300 = std::string(150, 'p') + std::string(150, 'q');

// A delimiter inside the text becomes CR LF but uses up one of the 221 places. After 220 x the
// first tab takes the last place, so the text is 222 characters long and the second tab and the z
// are dropped. A title that is too long loses its tail, yet the text still starts after the
// delimiter.
INSTANTIATE_TEST_SUITE_P(
    cases, line_split,
    testing::Values(split_case{"bar_example", "Smith|Phone 555|Main Street", 124, "Smith", "Phone 555\r\nMain Street"},
                    split_case{"tab", "A\tx\ty", 9, "A", "x\r\ny"},
                    split_case{"no_delimiter_title_of_41", chars50, 9, chars50.substr(0, 41), ""},
                    split_case{"text_of_221", "T\t" + chars300, 9, "T", chars300.substr(0, 221)},
                    split_case{"delimiters_count_as_one_each", "T\t" + std::string(220, 'x') + "\t\tz", 9, "T",
                               std::string(220, 'x') + "\r\n"},
                    split_case{"empty_line", "", 9, "", ""},
                    split_case{"delimiter_first", "\tonly text", 9, "", "only text"},
                    split_case{"delimiter_last", "Title\t", 9, "Title", ""},
                    split_case{"long_title_then_text", chars50 + "\ttext", 9, chars50.substr(0, 41), "text"},
                    split_case{"delimiter_zero_makes_titles_only", "a\tb|c", 0, "a\tb|c", ""},
                    split_case{"high_codes_never_match",
                               "a\xa7"
                               "b",
                               167,
                               "a\xa7"
                               "b",
                               ""},
                    split_case{"question_mark", "a?b?c", 63, "a", "b\r\nc"}),
    [](const testing::TestParamInfo<split_case>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The pieces of get_line against the same characters taken one by one
// with get(), on random bytes that hold line feeds, carriage returns, a
// late Ctrl-Z, bytes from 128 up and broken UTF-8, longer than the
// stream's buffer, in both character sets.
std::vector<std::string> pieces_one_by_one(const std::string& bytes, int16_t charset, int room) {
    text_stream stream(buffer_text_source(bytes.data(), bytes.size()), charset);
    std::vector<std::string> out;
    std::string piece;
    // The result stays an int until it has been compared with TEXT_END; only then is it narrowed
    // to a char.
    for (int c = stream.get(); c != TEXT_END; c = stream.get()) {
        piece += char(c);
        // The feed stays in its piece and counts towards room, so with a room of 1 every character
        // is a piece.
        if (c == '\n' || int(piece.size()) == room) {
            out.push_back(piece);
            piece.clear();
        }
    }
    // A last line without a feed still counts, but an empty rest adds nothing, just as get_line
    // gives no piece at the end.
    if (!piece.empty()) out.push_back(piece);
    return out;
}

std::vector<std::string> pieces_by_line(const std::string& bytes, int16_t charset, int room) {
    text_stream stream(buffer_text_source(bytes.data(), bytes.size()), charset);
    std::vector<std::string> out;
    // A full piece takes all of the buffer, which leaves no place for a terminator; the length
    // comes from the returned count.
    std::vector<char> buffer(static_cast<size_t>(room));
    for (int n = stream.get_line(buffer.data(), room); n > 0; n = stream.get_line(buffer.data(), room))
        out.emplace_back(buffer.data(), size_t(n));
    return out;
}

}  // namespace

TEST(text_stream_lines, agree_with_the_characters_one_by_one) {
    // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
    std::mt19937 random(26);
    // Single characters rather than a string literal, whose terminating zero sizeof would count as
    // one more choice.
    const char alphabet[] = {'a', 'b', '\n', '\r', '\t', '\xe9', '\xc3', '\xa9', '\xe2', '\x82', '\xac', ' '};
    for (int round = 0; round < 6; ++round) {
        std::string bytes;
        const size_t size = 150000 + random() % 5000;
        while (bytes.size() < size) bytes += alphabet[random() % sizeof alphabet];
        // Odd rounds end early, 1000 to 1999 bytes before the last byte's end, with plenty of text
        // left behind the Ctrl-Z that neither way may return.
        if (round % 2 == 1) bytes[size - 1000 - random() % 1000] = '\x1a';
        // An even round, so the byte-order mark is tried on bytes without a Ctrl-Z.
        if (round == 4) bytes = "\xef\xbb\xbf" + bytes;
        for (int16_t charset : {TEXT_CHARSET_ANSI, TEXT_CHARSET_UTF8})
            for (int room : {1, 7, 511}) {
                SCOPED_TRACE("round " + std::to_string(round) + ", charset " + std::to_string(charset) + ", room " +
                             std::to_string(room));
                // Each side opens its own stream on the same bytes, so neither reading moves the
                // other's position.
                EXPECT_EQ(pieces_by_line(bytes, charset, room), pieces_one_by_one(bytes, charset, room));
            }
    }
}
