// The PhoneBook reader and the cards its entries give, on files built here
// from a description of their records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/binary_reader.h"
#include "convert/pbk_import.h"
#include "tests/support/memory_stream.h"

namespace {

const std::string header("\xFE\xFF\x01\x00\x03", 5);
const std::string end_record("\x02\x00\x00", 3);

std::string u16(int value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// One entry record; extra is added to the record length that its contents
// would give.
std::string entry(const std::string& name, const std::string& number, const std::string& address, int extra = 0,
                  int address_length = -1000) {
    const int length = address_length == -1000 ? static_cast<int>(address.size()) : address_length;
    std::string r = "\x01" + u16(4 + static_cast<int>(name.size() + number.size() + address.size()) + extra);
    r += static_cast<char>(name.size());
    r += static_cast<char>(number.size());
    r += u16(length);
    return r + name + number + address;
}

struct card {
    std::string title, text;
    bool operator==(const card&) const = default;
};

void PrintTo(const card& c, std::ostream* os) {
    *os << "{\"" << testing::PrintToString(c.title) << "\", " << testing::PrintToString(c.text) << "}";
}

struct outcome {
    int16_t header = 0;
    std::vector<card> cards;
    int16_t last = 0;  // the result that ended the reading
};

outcome read_all(const std::string& bytes, int16_t format) {
    memory_stream file(bytes);
    binary_reader in(file);
    outcome out;
    PBK_HEADER h;
    out.header = PBK_READ_HEADER(&h, in);
    if (out.header != 0) return out;
    PBK_RECORD record;
    while ((out.last = PBK_READ_RECORD(&record, in)) == PBK_ENTRY) {
        card c;
        PBK_ENTRY_CARD(record, format, c.title, c.text);
        out.cards.push_back(c);
    }
    return out;
}

const std::string address("Main St\0Springfield", 19);
const std::string name38(38, 'N');

struct pbk_case {
    const char* what;
    std::string bytes;
    int16_t format;
    std::vector<card> cards;
    int16_t last;
};

void PrintTo(const pbk_case& c, std::ostream* os) { *os << c.what; }

class pbk_entries : public testing::TestWithParam<pbk_case> {};

TEST_P(pbk_entries, give_the_cards_of_their_format) {
    const pbk_case& c = GetParam();
    const outcome out = read_all(c.bytes, c.format);
    EXPECT_EQ(out.header, 0);
    EXPECT_EQ(out.cards, c.cards);
    EXPECT_EQ(out.last, c.last);
}

INSTANTIATE_TEST_SUITE_P(
    reader, pbk_entries,
    testing::Values(
        pbk_case{"empty file", header + end_record, 0, {}, PBK_END},
        pbk_case{"name format",
                 header + entry("Smith", "555-1234", address) + end_record,
                 0,
                 {{"Smith", "555-1234\r\nMain St\r\nSpringfield"}},
                 PBK_END},
        pbk_case{"name and number format",
                 header + entry("Smith", "555-1234", address) + end_record,
                 1,
                 {{"Smith 555-1234", "Main St\r\nSpringfield"}},
                 PBK_END},
        pbk_case{"other format",
                 header + entry("Smith", "555-1234", address) + end_record,
                 7,
                 {{"Smith", "Main St\r\nSpringfield"}},
                 PBK_END},
        pbk_case{"38-character name",
                 header + entry(name38, "555-1234", "") + end_record,
                 1,
                 {{name38 + " 5", ""}},
                 PBK_END},
        pbk_case{"39-character name: no blank",
                 header + entry(name38 + "M", "555-1234", "") + end_record,
                 1,
                 {{name38 + "M5", ""}},
                 PBK_END},
        pbk_case{"41-character name",
                 header + entry(name38 + "MMM", "555-1234", "") + end_record,
                 1,
                 {{name38 + "MM", ""}},
                 PBK_END},
        pbk_case{"no number, name format",
                 header + entry("Smith", "", address) + end_record,
                 0,
                 {{"Smith", "Main St\r\nSpringfield"}},
                 PBK_END},
        pbk_case{"no number, name and number format",
                 header + entry("Smith", "", address) + end_record,
                 1,
                 {{"Smith", "Main St\r\nSpringfield"}},
                 PBK_END},
        pbk_case{"address length 0",
                 header + entry("Smith", "555-1234", "", 0, 0) + end_record,
                 0,
                 {{"Smith", "555-1234\r\n"}},
                 PBK_END},
        pbk_case{"address length -1",
                 header + entry("Smith", "555-1234", "", -1, -1) + end_record,
                 0,
                 {{"Smith", "555-1234\r\n"}},
                 PBK_END},
        pbk_case{"zero byte ending the address",
                 header + entry("Smith", "", std::string("Main St\0", 8)) + end_record,
                 0,
                 {{"Smith", "Main St\r\n"}},
                 PBK_END},
        pbk_case{"record length 10 more than its contents",
                 header + entry("Smith", "1", "", 10) + std::string(10, '\x7F') + entry("Jones", "2", "") + end_record,
                 0,
                 {{"Smith", "1\r\n"}, {"Jones", "2\r\n"}},
                 PBK_END},
        pbk_case{"record length smaller than its contents",
                 header + entry("Smith", "1", "x", -3) + entry("Jones", "2", "") + end_record,
                 0,
                 {{"Smith", "1\r\nx"}, {"Jones", "2\r\n"}},
                 PBK_END},
        pbk_case{"record length with its top bit set skips nothing",
                 header + "\x01\xFF\xFF\x05\x01" + u16(0) + "Smith1" + entry("Jones", "2", "") + end_record,
                 0,
                 {{"Smith", "1\r\n"}, {"Jones", "2\r\n"}},
                 PBK_END},
        pbk_case{"any type but 2 is an entry",
                 header + "\x09" + entry("Smith", "1", "").substr(1) + end_record,
                 0,
                 {{"Smith", "1\r\n"}},
                 PBK_END},
        pbk_case{"nothing after the end record is read",
                 header + entry("Smith", "1", "") + end_record + entry("Jones", "2", ""),
                 0,
                 {{"Smith", "1\r\n"}},
                 PBK_END},
        pbk_case{"no end record", header + entry("Smith", "1", ""), 0, {{"Smith", "1\r\n"}}, PBK_UNREADABLE},
        pbk_case{"cut in the name", header + entry("Smith", "1", "").substr(0, 9), 0, {}, PBK_UNREADABLE},
        pbk_case{"address longer than the file",
                 header + "\x01" + u16(0x7FFF) + "\x01\x00" + u16(0x7FF0) + "S" + "short",
                 0,
                 {},
                 PBK_UNREADABLE},
        pbk_case{"cut in the end record", header + end_record.substr(0, 2), 0, {}, PBK_UNREADABLE}));

TEST(pbk_header, each_of_its_three_values_is_checked) {
    const std::vector<std::string> wrong = {
        std::string("\xFF\xFF\x01\x00\x03", 5),
        std::string("\xFE\xFF\x02\x00\x03", 5),
        std::string("\xFE\xFF\x01\x00\x04", 5),
        std::string("\xFE\xFF\x01", 3),
        std::string(),
    };
    for (const std::string& h : wrong) {
        EXPECT_EQ(read_all(h + end_record, 0).header, -1) << testing::PrintToString(h);
    }
}

// A card text holds at most 461 bytes; an address that would pass it is cut
// there, and never between the CR and the LF of a line break.
TEST(pbk_text, stops_at_its_limit_without_halving_a_line_break) {
    const std::string number(255, '9');
    const std::string fill(461 - 257 - 1, 'a');  // one byte left after it
    const outcome out = read_all(header + entry("X", number, fill + std::string("\0bbb", 4)) + end_record, 0);
    ASSERT_EQ(out.cards.size(), 1u);
    EXPECT_EQ(out.cards[0].text, number + "\r\n" + fill);
    const outcome whole = read_all(header + entry("X", number, fill + "bbbb") + end_record, 0);
    EXPECT_EQ(whole.cards[0].text, number + "\r\n" + fill + "b");
    EXPECT_EQ(whole.cards[0].text.size(), 461u);
}

}  // namespace
