// The dBASE reader: headers it takes and refuses, records and their values,
// on files built here and on files that real dBASE writers made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/dbf_import.h"
#include "convert/dbf_reader.h"
#include "tests/support/memory_stream.h"

namespace {

std::string fixture(const char* name) { return std::string(TAVRIN_CONVERT_FIXTURES) + "/" + name; }

std::string le(uint32_t value, int size) {
    std::string out;
    for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

struct field_layout {
    std::string name;
    int length;
};

// A dBASE file from a description; header_length and record_length of 0
// take what the fields need.
std::string dbf_bytes(const std::vector<field_layout>& fields, const std::vector<std::string>& records, uint32_t count,
                      int header_length = 0, int record_length = 0, uint8_t driver = 0) {
    int need = 1;
    for (const field_layout& f : fields) need += f.length;
    const int hl = header_length ? header_length : 33 + 32 * static_cast<int>(fields.size());
    std::string out = "\x03\x5F\x07\x1A" + le(count, 4) + le(static_cast<uint32_t>(hl), 2) +
                      le(static_cast<uint32_t>(record_length ? record_length : need), 2) + std::string(17, '\0') +
                      static_cast<char>(driver) + std::string(2, '\0');
    for (const field_layout& f : fields) {
        std::string d = f.name;
        d.resize(11, '\0');
        out += d + "C" + std::string(4, '\0') + static_cast<char>(f.length) + std::string(15, '\0');
    }
    out += '\r';
    out.resize(static_cast<size_t>(hl), '\0');
    for (const std::string& r : records) out += r;
    return out;
}

std::vector<field_layout> fields(int count, int length = 5) {
    std::vector<field_layout> out;
    for (int i = 0; i < count; ++i) out.push_back({"F" + std::to_string(i), length});
    return out;
}

struct open_case {
    const char* what;
    std::string bytes;
    int16_t status;
    int16_t field_count;
};

void PrintTo(const open_case& c, std::ostream* os) { *os << c.what; }

class dbf_headers : public testing::TestWithParam<open_case> {};

TEST_P(dbf_headers, are_taken_or_refused) {
    const open_case& c = GetParam();
    DBF_FILE* file = DBF_OPEN_STREAM(memory_file(c.bytes));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(DBF_STATUS(file), c.status);
    if (c.status == 0) {
        EXPECT_EQ(file->field_count, c.field_count);
    }
    DBF_CLOSE(file);
}

const std::string two = dbf_bytes(fields(2), {}, 0);

std::string with_byte(std::string bytes, size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    reader, dbf_headers,
    testing::Values(open_case{"header length 97: two fields", dbf_bytes(fields(2), {}, 0, 97), 0, 2},
                    open_case{"header length 98", dbf_bytes(fields(2), {}, 0, 98), -1, 0},
                    open_case{"header length 33: no field", dbf_bytes({}, {}, 0, 33), 0, 0},
                    open_case{"header length 1", dbf_bytes({}, {}, 0, 1), -1, 0},
                    open_case{"header length 0", with_byte(with_byte(two, 8, 0), 9, 0), -1, 0},
                    open_case{"fifty fields", dbf_bytes(fields(50), {}, 0), 0, 50},
                    open_case{"fifty-one fields", dbf_bytes(fields(51), {}, 0), -1, 0},
                    open_case{"header length with its top bit set", with_byte(with_byte(two, 8, 1), 9, '\x80'), -1, 0},
                    open_case{"header length 65505", with_byte(with_byte(two, 8, '\xE1'), 9, '\xFF'), -1, 0},
                    open_case{"descriptor starting with 13", with_byte(two, 64, 13), -1, 0},
                    open_case{"header cut in the first descriptor", two.substr(0, 40), -1, 0},
                    open_case{"header cut in the record length", two.substr(0, 11), -1, 0},
                    open_case{"no bytes", std::string(), -1, 0},
                    open_case{"record length too small for its fields", dbf_bytes(fields(2), {}, 0, 0, 10), -1, 0},
                    open_case{"record length 0", dbf_bytes({}, {}, 0, 0, 0xFFFF + 1), -1, 0},
                    open_case{"record length larger than its fields", dbf_bytes(fields(2), {}, 0, 0, 40), 0, 2}));

TEST(dbf_records, are_read_where_the_header_says_and_no_further) {
    const std::string bytes = dbf_bytes({{"NAME", 5}, {"CITY", 4}}, {" SmithRome", "*JonesOslo", " Brown"}, 3);
    DBF_FILE* file = DBF_OPEN_STREAM(memory_file(bytes));
    ASSERT_EQ(DBF_STATUS(file), 0);
    EXPECT_EQ(DBF_RECORD_COUNT(file), 3u);
    EXPECT_FALSE(DBF_RECORDS_PRESENT(file));
    ASSERT_EQ(DBF_READ_RECORD(file, 1), 0);
    EXPECT_STREQ(DBF_FIELD_VALUE(file, 0), "Jones");
    EXPECT_STREQ(DBF_FIELD_VALUE(file, 1), "Oslo");
    EXPECT_EQ(file->deleted, 1);
    ASSERT_EQ(DBF_READ_RECORD(file, 0), 0);
    EXPECT_STREQ(DBF_FIELD_VALUE(file, 0), "Smith");
    EXPECT_EQ(file->deleted, 0);
    EXPECT_EQ(DBF_READ_RECORD(file, 2), -1);  // cut short
    EXPECT_EQ(DBF_READ_RECORD(file, 3), -1);  // beyond the end
    EXPECT_EQ(DBF_READ_RECORD(file, 0xFFFFFFFFu), -1);
    EXPECT_EQ(DBF_FIELD_VALUE(file, 2), nullptr);
    EXPECT_EQ(DBF_FIELD_VALUE(file, -1), nullptr);
    DBF_CLOSE(file);
}

TEST(dbf_records, a_count_with_its_top_bit_set_is_not_present) {
    DBF_FILE* file = DBF_OPEN_STREAM(memory_file(dbf_bytes(fields(1), {" aaaaa"}, 0x80000001u)));
    ASSERT_EQ(DBF_STATUS(file), 0);
    EXPECT_FALSE(DBF_RECORDS_PRESENT(file));
    DBF_CLOSE(file);
}

TEST(dbf_fields, are_found_by_their_exact_name) {
    DBF_FILE* file =
        DBF_OPEN_STREAM(memory_file(dbf_bytes({{"NAME", 1}, {"PHONE", 1}, {"NAME", 1}, {"ELEVENCHARS", 1}}, {}, 0)));
    ASSERT_EQ(DBF_STATUS(file), 0);
    const std::vector<std::pair<const char*, int16_t>> lookups = {
        {"NAME", 0},   {"PHONE", 1}, {"name", -1},       {"NAM", -1},
        {"NAMES", -1}, {"", -1},     {"ELEVENCHARS", 3}, {"ELEVENCHARSX", -1},
    };
    for (const auto& [name, index] : lookups) EXPECT_EQ(DBF_FIND_FIELD(file, name), index) << name;
    DBF_CLOSE(file);
}

// What the writers put in each record, as the reader hands it out: every
// field as its stored characters, whatever its type.
struct real_file {
    const char* name;
    std::vector<std::string> field_names;
    std::vector<std::vector<std::string>> records;
    std::vector<int> deleted;
    uint16_t code_page;
};

void PrintTo(const real_file& f, std::ostream* os) { *os << f.name; }

class real_files : public testing::TestWithParam<real_file> {};

TEST_P(real_files, read_as_their_writers_wrote_them) {
    const real_file& f = GetParam();
    DBF_FILE* file = DBF_OPEN(fixture(f.name).c_str());
    ASSERT_EQ(DBF_STATUS(file), 0);
    EXPECT_EQ(file->code_page, f.code_page);
    ASSERT_EQ(file->field_count, static_cast<int16_t>(f.field_names.size()));
    for (size_t i = 0; i < f.field_names.size(); ++i)
        EXPECT_EQ(DBF_FIND_FIELD(file, f.field_names[i].c_str()), static_cast<int16_t>(i));
    ASSERT_EQ(DBF_RECORD_COUNT(file), f.records.size());
    EXPECT_TRUE(DBF_RECORDS_PRESENT(file));
    for (uint32_t r = 0; r < f.records.size(); ++r) {
        ASSERT_EQ(DBF_READ_RECORD(file, r), 0);
        EXPECT_EQ(file->deleted, f.deleted[r]) << r;
        for (size_t i = 0; i < f.field_names.size(); ++i)
            EXPECT_EQ(DBF_FIELD_VALUE(file, static_cast<int16_t>(i)), f.records[r][i]) << r << " " << i;
    }
    DBF_CLOSE(file);
}

std::string pad(const std::string& s, size_t n) {
    std::string out = s;
    out.resize(n, ' ');
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    fixtures, real_files,
    testing::Values(real_file{"people.dbf",
                              {"NAME", "PHONE", "CITY", "AGE", "BALANCE"},
                              {{pad("Smith", 20), pad("555-1234", 12), pad("Springfield", 15), " 42", "  1234.50"},
                               {pad("Jones", 20), pad("555-9876", 12), pad("", 15), "  7", "    -3.25"},
                               {pad("Brown", 20), pad("", 12), pad("Shelbyville", 15), "***", "*********"}},
                              {0, 0, 0},
                              1252},
                    real_file{"members.dbf",
                              {"NAME", "JOINED", "ACTIVE", "DUES", "NOTES"},
                              {{pad("Adams", 25), "19940301", "T", "  25.50", "         1"},
                               {pad("Baker", 25), "20011130", "F", "   0.00", "         2"},
                               {pad("Clark", 25), "        ", "?", "       ", "         3"}},
                              {0, 0, 1},
                              1252},
                    real_file{
                        "dos_names.dbf",
                        {"NAME", "CITY"},
                        {{pad("M\xFCller", 20), pad("Z\xFCrich", 20)}, {pad("G\xF3mez", 20), pad("M\xE1laga", 20)}},
                        {0, 0},
                        850},
                    real_file{"polish.dbf",
                              {"NAME", "CITY"},
                              {{pad("W?s", 20), pad("?\xF3"
                                                    "d?",
                                                    20)}},
                              {0},
                              852}));

// The title and text of a record's card, field by field.
struct card_case {
    const char* what;
    std::vector<std::string> values;  // the selected fields, in order
    std::string title, text;
};

void PrintTo(const card_case& c, std::ostream* os) { *os << c.what; }

class dbf_cards : public testing::TestWithParam<card_case> {};

TEST_P(dbf_cards, follow_the_title_and_text_rules) {
    const card_case& c = GetParam();
    std::vector<field_layout> layouts;
    std::string record = " ";
    for (size_t i = 0; i < c.values.size(); ++i) {
        layouts.push_back({"F" + std::to_string(i), static_cast<int>(c.values[i].size())});
        record += c.values[i];
    }
    DBF_FILE* file = DBF_OPEN_STREAM(memory_file(dbf_bytes(layouts, {record}, 1)));
    ASSERT_EQ(DBF_STATUS(file), 0);
    ASSERT_EQ(DBF_READ_RECORD(file, 0), 0);
    std::vector<int16_t> selected;
    for (size_t i = 0; i < c.values.size(); ++i) selected.push_back(static_cast<int16_t>(i));
    char title[DBF_TITLE_CHARS + 1];
    char text[DBF_TEXT_CHARS + 3];
    DBF_RECORD_CARD(file, selected.data(), static_cast<int>(selected.size()), title, text);
    EXPECT_EQ(std::string(title), c.title);
    EXPECT_EQ(std::string(text), c.text);
    DBF_CLOSE(file);
}

INSTANTIATE_TEST_SUITE_P(
    import, dbf_cards,
    testing::Values(
        card_case{"all filled",
                  {pad("Smith", 20), pad("555-1234", 12), pad("Springfield", 15)},
                  "Smith",
                  "555-1234\r\nSpringfield\r\n"},
        card_case{"blank last field", {pad("Smith", 20), pad("555-1234", 12), pad("", 15)}, "Smith", "555-1234\r\n"},
        card_case{"blank middle field",
                  {pad("Smith", 20), pad("", 12), pad("Springfield", 15)},
                  "Smith",
                  "\r\nSpringfield\r\n"},
        card_case{"title only", {pad("Smith", 20)}, "Smith", ""},
        card_case{"60-character title, blanks at 40", {pad("Smith", 40) + "Beyond forty chars.."}, "Smith", ""},
        card_case{"three fields of 255",
                  {"T", std::string(255, 'a'), std::string(255, 'b'), std::string(255, 'c')},
                  "T",
                  std::string(255, 'a') + "\r\n" + std::string(203, 'b') + "\r\n"},
        card_case{"trailing tabs and blanks", {"T\t ", "x \t\r\n\v\f"}, "T", "x\r\n"}));

}  // namespace
