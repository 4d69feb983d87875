// SETTINGS against a profile of the test's own: defaults, the encodings as
// they read and as they save back, and the lists' 255-character limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bytes/cardfile_code_page.h"
#include "common/settings.h"
#include "platform/profile.h"
#include "platform/profile_store.h"
#include "platform/profile_testing.h"
#include "quarn/quarn.h"
#include "toolkit/xvt_qt.h"

namespace {

// Checks how SETTINGS loads and saves, using a real profile file in a temporary folder made for
// the test. A test may first write win.ini by hand, then constructs SETTINGS, which does the
// loading, looks at its fields, calls SAVE and reads the result back through the profile API or as
// raw bytes. The text must therefore be in place before the object is constructed. The
// parameterized fixtures further down derive from this one and feed rows of stored text, expected
// fields and expected saved text through that same path.
class settings_test : public testing::Test {
protected:
    void SetUp() override {
        std::string message;
        ASSERT_TRUE(quarn_bind(&message)) << message;
        // mkdtemp replaces the six X characters in place with a unique suffix, so it needs a
        // writable, null-terminated buffer. That is why the pattern is copied into a vector and
        // gets its terminator by hand.
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-settings-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder = name.data();
        // The final 1 overwrites a value already in the environment, so that the profile of
        // whoever runs the tests is neither read nor changed. This has to happen before a SETTINGS
        // is constructed.
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        // A fixed home makes the default folder predictable: the defaults test expects
        // "/home/tester/" on every machine.
        setenv("HOME", "/home/tester", 1);
    }
    void TearDown() override {
        // The error_code overload reports a failed removal through its argument instead of
        // throwing, so a leftover folder does not turn a passed test into a failed one.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The user's own edit of the profile file.
    void write_profile(const std::string& text) {
        // An ofstream does not create missing directories, so the folder is made first.
        std::filesystem::create_directories(folder + "/tavrin");
        // Opening truncates, so the text replaces the whole profile rather than adding to it. The
        // temporary stream closes at the end of the statement, which puts the bytes in the file
        // before the next SETTINGS loads.
        std::ofstream(folder + "/tavrin/win.ini", std::ios::binary) << text;
    }
    // Gives the value as the profile API decodes it, not as it stands in the file. The "(absent)"
    // fallback tells a missing key from one stored empty, and the buffer leaves room for the
    // longest folder text tested, 4095 characters.
    std::string stored(const char* key) {
        char value[8192];
        GetProfileString("tavrin", key, "(absent)", value, sizeof value);
        return value;
    }
    // Parses the file's bytes directly, so that a test can check both which keys exist and their
    // order.
    std::vector<std::string> stored_keys() {
        std::ifstream in(folder + "/tavrin/win.ini", std::ios::binary);
        // The extra parentheses keep this from being parsed as the declaration of a function.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return profile_text(bytes).key_names("tavrin");
    }

    // The untouched bytes of the file, for checks on quoting and escapes that the profile API
    // would hide. A file that cannot be opened gives an empty string.
    std::string profile_bytes() {
        std::ifstream in(folder + "/tavrin/win.ini", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Matches a whole line only. The newline put in front lets the first line of the file match
    // too, and the one after it keeps "DirPath=/srv" from matching "DirPath=/srv/cards/". A last
    // line without a newline is not found.
    bool has_line(const std::string& line) {
        return ("\n" + profile_bytes()).find("\n" + line + "\n") != std::string::npos;
    }

    std::string folder;
};

// Copies the texts out in list order, so the result can be compared with a plain vector and does
// not depend on the list afterwards.
std::vector<std::string> items(SLIST list) {
    std::vector<std::string> out;
    for (SLIST_ELT e = SLIST_FIRST(list); e != nullptr; e = SLIST_NEXT(list, e))
        out.push_back(SLIST_GET(list, e, nullptr));
    return out;
}

using strings = std::vector<std::string>;

// No profile is written here, so each value comes from the defaults. The DBF fields hold one empty
// item rather than none, because empty text splits into a single empty item.
TEST_F(settings_test, no_section_gives_every_default) {
    SETTINGS s;
    EXPECT_TRUE(std::equal(std::begin(s.dir_card_format), std::end(s.dir_card_format), default_card_format));
    EXPECT_STREQ(s.dir_path, "/home/tester/");
    EXPECT_EQ(s.dir_subdir, 1);
    EXPECT_EQ(items(s.dir_include), strings({"*.*", "*"}));
    EXPECT_EQ(items(s.dir_exclude), strings({"*.exe", "*.com", "*.obj", "*.sym"}));
    EXPECT_EQ(s.merge_no_dup, 1);
    EXPECT_EQ(s.merge_criteria, 0);
    EXPECT_EQ(s.merge_no_case, 1);
    EXPECT_EQ(s.extract_title_not, 0);
    EXPECT_EQ(s.extract_title_mode, 0);
    EXPECT_EQ(s.extract_text_not, 0);
    EXPECT_EQ(s.extract_text_mode, 0);
    EXPECT_EQ(s.extract_no_case, 1);
    EXPECT_STREQ(s.extract_title, "");
    EXPECT_STREQ(s.extract_text, "");
    EXPECT_EQ(items(s.dbf_fields), strings({""}));
    EXPECT_EQ(s.text_delimiter, 9);
    EXPECT_EQ(s.convert_type, 0);
    EXPECT_EQ(s.pbk_format, 0);
}

// Sixteen keys are written for more fields than that, since ExtractFlags packs five of them into
// one text: "00001" is four zeros and extract_no_case set. CodePage is left out of a default save.
TEST_F(settings_test, save_of_the_defaults_writes_every_key_in_order) {
    SETTINGS s;
    s.SAVE();
    EXPECT_EQ(stored_keys(), strings({"DirCardFormat", "DirPath", "DirSubdir", "DirInclude", "DirExclude", "MergeNoDup",
                                      "MergeCriteria", "MergeNoCase", "ExtractFlags", "ExtractTitle", "ExtractText",
                                      "TextDelimiter", "DBFFields", "PbkFormat", "ConvertType", "TextCharset"}));
    EXPECT_EQ(stored("DirCardFormat"), "001000110000000111");
    EXPECT_EQ(stored("DirPath"), "/home/tester/");
    EXPECT_EQ(stored("DirSubdir"), "1");
    EXPECT_EQ(stored("DirInclude"), "*.*,*");
    EXPECT_EQ(stored("DirExclude"), "*.exe,*.com,*.obj,*.sym");
    EXPECT_EQ(stored("MergeNoDup"), "1");
    EXPECT_EQ(stored("MergeCriteria"), "0");
    EXPECT_EQ(stored("MergeNoCase"), "1");
    EXPECT_EQ(stored("ExtractFlags"), "00001");
    EXPECT_EQ(stored("ExtractTitle"), "");
    EXPECT_EQ(stored("ExtractText"), "");
    EXPECT_EQ(stored("TextDelimiter"), "9");
    EXPECT_EQ(stored("DBFFields"), "");
    EXPECT_EQ(stored("PbkFormat"), "0");
    EXPECT_EQ(stored("ConvertType"), "0");
    EXPECT_EQ(stored("TextCharset"), "2");
    EXPECT_EQ(stored("CodePage"), "(absent)");
}

int rewrites = 0;
// The hook is a plain function pointer with nowhere to keep state, hence the counter at namespace
// scope. Other stages of a write are ignored, so one rewrite counts once.
void count_rewrite(const char* stage) {
    if (std::string(stage) == "written") ++rewrites;
}

// A start is a load and a save, an exit a save: the first start writes the
// profile once, and a run in which nothing changed does not write it at all.
TEST_F(settings_test, a_save_rewrites_the_profile_once_and_only_for_a_change) {
    // The hook outlives the SETTINGS objects, so it is taken out again below. The checks in
    // between are EXPECT, which does not return early, so that line is reached even when one of
    // them fails.
    profile_set_write_hook(count_rewrite);
    rewrites = 0;
    {
        SETTINGS first;
        first.SAVE();
        EXPECT_EQ(rewrites, 1) << "first start";
    }
    rewrites = 0;
    {
        // Loads exactly what the first save stored, so neither of the two saves that follow finds
        // a difference to write.
        SETTINGS second;
        second.SAVE();
        second.SAVE();
        EXPECT_EQ(rewrites, 0) << "nothing changed";
        second.merge_criteria = 2;
        // The byte FC is not valid UTF-8 on its own. Reading it back unchanged at the end shows
        // that card bytes survive the trip through the profile.
        std::strcpy(second.extract_title, "M\xFCnchen");
        second.SAVE();
        EXPECT_EQ(rewrites, 1) << "two fields changed";
    }
    profile_set_write_hook(nullptr);
    EXPECT_EQ(stored("MergeCriteria"), "2");
    EXPECT_EQ(stored("ExtractTitle"), "M\xFCnchen");
}

// Every value set here differs from its default, so a key that is not saved or not loaded shows up
// as the default coming back. The first object is gone before the second loads, which leaves the
// file as the only way between them.
TEST_F(settings_test, every_field_reads_back_what_a_save_wrote) {
    {
        SETTINGS s;
        // Sets flags 0, 3, 6, 9, 12 and 15, which is stored as "100100100100100100".
        for (int i = 0; i < CARD_FORMAT_FLAGS; ++i) s.dir_card_format[i] = int16_t(i % 3 == 0);
        std::snprintf(s.dir_path, sizeof s.dir_path, "/srv/cards/");
        s.dir_subdir = 0;
        s.merge_no_dup = 0;
        s.merge_criteria = 2;
        s.merge_no_case = 0;
        s.extract_title_not = 1;
        s.extract_title_mode = 2;
        s.extract_text_not = 1;
        s.extract_text_mode = 1;
        s.extract_no_case = 0;
        // The blanks at both ends must survive, although profile readers commonly trim them.
        std::snprintf(s.extract_title, sizeof s.extract_title, " Smith ");
        std::snprintf(s.extract_text, sizeof s.extract_text, "Tel");
        // A null position appends. The default list already holds one empty item, so the result is
        // an empty item followed by NAME.
        SLIST_ADD(s.dbf_fields, nullptr, "NAME", 0);
        s.text_delimiter = 44;
        s.convert_type = 2;
        s.pbk_format = 1;
        s.text_charset = 1;
        s.SAVE();
    }
    EXPECT_EQ(stored("DirCardFormat"), "100100100100100100");
    // One digit per field in a fixed order: title_not 1, title_mode 2, text_not 1, text_mode 1,
    // no_case 0.
    EXPECT_EQ(stored("ExtractFlags"), "12110");
    SETTINGS r;
    for (int i = 0; i < CARD_FORMAT_FLAGS; ++i) EXPECT_EQ(r.dir_card_format[i], int16_t(i % 3 == 0)) << "flag " << i;
    EXPECT_STREQ(r.dir_path, "/srv/cards/");
    EXPECT_EQ(r.dir_subdir, 0);
    EXPECT_EQ(r.merge_no_dup, 0);
    EXPECT_EQ(r.merge_criteria, 2);
    EXPECT_EQ(r.merge_no_case, 0);
    EXPECT_EQ(r.extract_title_not, 1);
    EXPECT_EQ(r.extract_title_mode, 2);
    EXPECT_EQ(r.extract_text_not, 1);
    EXPECT_EQ(r.extract_text_mode, 1);
    EXPECT_EQ(r.extract_no_case, 0);
    EXPECT_STREQ(r.extract_title, " Smith ");
    EXPECT_STREQ(r.extract_text, "Tel");
    EXPECT_EQ(items(r.dbf_fields), strings({"", "NAME"}));
    EXPECT_EQ(r.text_delimiter, 44);
    EXPECT_EQ(r.convert_type, 2);
    EXPECT_EQ(r.pbk_format, 1);
    EXPECT_EQ(r.text_charset, 1);
}

// Test names from the cases' own, so that they say what each one holds.
template <typename Case>
std::string case_name(const testing::TestParamInfo<Case>& info) {
    // GoogleTest accepts only letters, digits and underscores here, and each name must be unique
    // within its suite. New rows have to keep to that.
    return info.param.name;
}

struct card_format_case {
    const char* name;
    const char* stored;
    const char* flags;  // the 18 flags as read
    // The save writes all 18 flags, so a shorter stored text comes back at full length.
    const char* saved;
};

// GoogleTest finds this by argument-dependent lookup and shows the stored text in its messages
// instead of the bytes of the struct.
void PrintTo(const card_format_case& c, std::ostream* out) { *out << '"' << c.stored << '"'; }

// settings_test already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class card_format_text : public settings_test, public testing::WithParamInterface<card_format_case> {};

TEST_P(card_format_text, reads_and_saves_as_flag_text) {
    const card_format_case& c = GetParam();
    write_profile(std::string("[tavrin]\nDirCardFormat=") + c.stored + "\n");
    SETTINGS s;
    std::string flags;
    // A flag that is neither 0 nor 1 would give some other character, so this comparison also
    // checks that the loaded flags are normalized.
    for (int16_t f : s.dir_card_format) flags += char('0' + f);
    EXPECT_EQ(flags, c.flags);
    s.SAVE();
    EXPECT_EQ(stored("DirCardFormat"), c.saved);
}

// In "0x0 0" positions 0, 2 and 4 are zeros and clear their flags, the letter and the blank set
// theirs, and the 13 positions past the end count as set: 01010 and then 13 ones. The 17-character
// row gains its last 1 in the same way and so equals the default.
INSTANTIATE_TEST_SUITE_P(
    cases, card_format_text,
    testing::Values(
        // Only "0" clears; a position past the end counts as set.
        card_format_case{"one", "1", "111111111111111111", "111111111111111111"},
        card_format_case{"letter", "x", "111111111111111111", "111111111111111111"},
        card_format_case{"zero", "0", "011111111111111111", "011111111111111111"},
        card_format_case{"mixed", "0x0 0", "010101111111111111", "010101111111111111"},
        card_format_case{"default_17", "00100011000000011", "001000110000000111", "001000110000000111"},
        // At most 18 characters are read.
        card_format_case{"longer_than_18", "0000000000000000000000", "000000000000000000", "000000000000000000"}),
    case_name<card_format_case>);

struct list_case {
    const char* name;
    const char* stored;
    std::vector<std::string> items;
};

void PrintTo(const list_case& c, std::ostream* out) { *out << '"' << c.stored << '"'; }

class list_text : public settings_test, public testing::WithParamInterface<list_case> {};

// One text goes to all three list keys, so a key that is split or joined by different rules fails
// here.
TEST_P(list_text, splits_at_every_comma_and_saves_the_same_text) {
    const list_case& c = GetParam();
    write_profile(std::string("[tavrin]\nDirInclude=") + c.stored + "\nDirExclude=" + c.stored +
                  "\nDBFFields=" + c.stored + "\n");
    SETTINGS s;
    EXPECT_EQ(items(s.dir_include), c.items);
    EXPECT_EQ(items(s.dir_exclude), c.items);
    EXPECT_EQ(items(s.dbf_fields), c.items);
    s.SAVE();
    EXPECT_EQ(stored("DirInclude"), c.stored);
    EXPECT_EQ(stored("DirExclude"), c.stored);
    EXPECT_EQ(stored("DBFFields"), c.stored);
}

// A text with n commas gives n + 1 items, empty ones included: "a,,b" gives three, "," two and the
// empty text one.
INSTANTIATE_TEST_SUITE_P(cases, list_text,
                         testing::Values(list_case{"empty_middle", "a,,b", {"a", "", "b"}},
                                         list_case{"final_comma", "a,", {"a", ""}},
                                         list_case{"leading_comma", ",a", {"", "a"}},
                                         list_case{"only_comma", ",", {"", ""}}, list_case{"empty", "", {""}},
                                         list_case{"one_item", "*.crd", {"*.crd"}}),
                         case_name<list_case>);

TEST_F(settings_test, a_list_is_stored_up_to_its_last_whole_item_within_255_characters) {
    const std::string nine = "abcdefghi";
    SETTINGS s;
    SLIST list = SLIST_NEW();
    // 25 items of nine take 249 characters with their commas; the 26th
    // would make 259.
    for (int i = 0; i < 26; ++i) SLIST_ADD(list, nullptr, nine.c_str(), 0);
    // SAVE_LIST stores its key at once, without a call of SAVE.
    s.SAVE_LIST(list, "DirInclude");
    std::string expected = nine;
    for (int i = 1; i < 25; ++i) expected += "," + nine;
    EXPECT_EQ(stored("DirInclude"), expected);
    EXPECT_EQ(SLIST_COUNT(list), 26) << "the list in memory keeps every item";

    // Exactly 255 characters fit.
    SLIST exact = SLIST_NEW();
    SLIST_ADD(exact, nullptr, std::string(250, 'x').c_str(), 0);
    SLIST_ADD(exact, nullptr, "1234", 0);
    // 250 + 1 + 4 characters already make 255. Even this empty item would need one more comma, so
    // it is dropped.
    SLIST_ADD(exact, nullptr, "", 0);
    s.SAVE_LIST(exact, "DirExclude");
    EXPECT_EQ(stored("DirExclude"), std::string(250, 'x') + ",1234");

    // An item too long on its own stores nothing, not a part of it.
    SLIST long_item = SLIST_NEW();
    SLIST_ADD(long_item, nullptr, std::string(256, 'y').c_str(), 0);
    // This item would fit on its own, but storing stops at the first item that does not fit, so
    // nothing after that one is tried.
    SLIST_ADD(long_item, nullptr, "z", 0);
    s.SAVE_LIST(long_item, "DBFFields");
    EXPECT_EQ(stored("DBFFields"), "");
    // These lists were made by the test and never put into a field of s, so the test disposes of
    // them itself.
    SLIST_DISPOSE(list);
    SLIST_DISPOSE(exact);
    SLIST_DISPOSE(long_item);
}

TEST_F(settings_test, an_emptied_list_is_stored_empty_and_reads_back_as_one_empty_item) {
    {
        SETTINGS s;
        SLIST_DISPOSE(s.dir_include);
        // The field gets a new list straight away, because SAVE walks it and must not meet the
        // disposed one.
        s.dir_include = SLIST_NEW();
        s.SAVE();
    }
    EXPECT_EQ(stored("DirInclude"), "");
    SETTINGS r;
    // No items and one empty item are both stored as empty text, so the difference is lost on
    // reading.
    EXPECT_EQ(items(r.dir_include), strings({""}));
}

// The titles are cut to 255 characters and the folder to 4095, leaving room for the terminating
// null. The save then stores the shortened text, so the cut part is gone from the profile as well.
TEST_F(settings_test, texts_read_at_most_their_size_less_one) {
    const std::string long_title(300, 't');
    const std::string long_path(5000, 'p');
    write_profile("[tavrin]\nExtractTitle=" + long_title + "\nExtractText=" + long_title + "\nDirPath=" + long_path +
                  "\n");
    SETTINGS s;
    EXPECT_EQ(std::string(s.extract_title), long_title.substr(0, 255));
    EXPECT_EQ(std::string(s.extract_text), long_title.substr(0, 255));
    EXPECT_EQ(std::string(s.dir_path), long_path.substr(0, 4095));
    s.SAVE();
    EXPECT_EQ(stored("ExtractTitle"), long_title.substr(0, 255));
    EXPECT_EQ(stored("DirPath"), long_path.substr(0, 4095));
}

struct extract_flags_case {
    const char* name;
    const char* stored;
    int16_t fields[5];  // title_not, title_mode, text_not, text_mode, no_case
    // Always five digits: the missing ones are filled in and the surplus ones dropped.
    const char* saved;
};

void PrintTo(const extract_flags_case& c, std::ostream* out) { *out << '"' << c.stored << '"'; }

class extract_flags_text : public settings_test, public testing::WithParamInterface<extract_flags_case> {};

TEST_P(extract_flags_text, reads_one_digit_per_field) {
    const extract_flags_case& c = GetParam();
    write_profile(std::string("[tavrin]\nExtractFlags=") + c.stored + "\n");
    SETTINGS s;
    // Gathers the fields in the order of their digits, so that the index in a failure message
    // names the digit.
    const int16_t found[5] = {s.extract_title_not, s.extract_title_mode, s.extract_text_not, s.extract_text_mode,
                              s.extract_no_case};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(found[i], c.fields[i]) << "digit " << i + 1;
    s.SAVE();
    EXPECT_EQ(stored("ExtractFlags"), c.saved);
}

// The two "not" digits take 0 or 1 and the two modes 0 to 2. In "23x9-" the 2 is too high for
// title_not, the 3 for title_mode and the 9 for text_mode, while x and - are no digits, so all
// five fields keep their defaults, giving "00001".
INSTANTIATE_TEST_SUITE_P(cases, extract_flags_text,
                         testing::Values(extract_flags_case{"default", "00001", {0, 0, 0, 0, 1}, "00001"},
                                         extract_flags_case{"highest", "12120", {1, 2, 1, 2, 0}, "12120"},
                                         extract_flags_case{"longer_than_5", "1112099", {1, 1, 1, 2, 0}, "11120"},
                                         // Digits missing or out of their field's range keep the
                                         // field's default, so the extraction never sees them.
                                         extract_flags_case{"short", "1", {1, 0, 0, 0, 1}, "10001"},
                                         extract_flags_case{"empty", "", {0, 0, 0, 0, 1}, "00001"},
                                         extract_flags_case{"out_of_range", "23x9-", {0, 0, 0, 0, 1}, "00001"}),
                         case_name<extract_flags_case>);

// Each number differs from its field's default, so a key that is not read cannot pass unnoticed.
TEST_F(settings_test, integers_read_as_stored) {
    write_profile(
        "[tavrin]\nDirSubdir=0\nMergeNoDup=0\nMergeCriteria=1\nMergeNoCase=0\n"
        "TextDelimiter=59\nConvertType=1\nPbkFormat=1\n");
    SETTINGS s;
    EXPECT_EQ(s.dir_subdir, 0);
    EXPECT_EQ(s.merge_no_dup, 0);
    EXPECT_EQ(s.merge_criteria, 1);
    EXPECT_EQ(s.merge_no_case, 0);
    EXPECT_EQ(s.text_delimiter, 59);
    EXPECT_EQ(s.convert_type, 1);
    EXPECT_EQ(s.pbk_format, 1);
}

// 1 chooses UTF-8 and 2 Automatic, the default of a new profile: anything
// else a profile holds reads as the code page, the cards' own bytes.
TEST_F(settings_test, text_charset_other_than_utf8_or_automatic_reads_as_the_code_page) {
    // The default of 2 is for a new profile only. A value that is present but unusable, such as
    // "3" or "utf-8", gives 0 instead.
    const std::pair<const char*, int16_t> cases[] = {{"1", 1}, {"0", 0}, {"2", 2}, {"3", 0}, {"-1", 0}, {"utf-8", 0}};
    for (const auto& [stored_value, expected] : cases) {
        write_profile(std::string("[tavrin]\nTextCharset=") + stored_value + "\n");
        SETTINGS s;
        EXPECT_EQ(s.text_charset, expected) << stored_value;
    }
}

// The code page a profile names reaches every layer that turns card bytes
// into characters, the toolkit's shared library as well as the program's own
// code; a number that names no Cardfile code page reads as Windows-1252.
TEST_F(settings_test, code_page_reaches_the_toolkit_and_the_program) {
    const std::pair<const char*, uint16_t> cases[] = {{"1251", 1251}, {"874", 874}, {"866", 1252}, {"x", 1252}};
    for (const auto& [stored_value, expected] : cases) {
        write_profile(std::string("[tavrin]\nCodePage=") + stored_value + "\n");
        SETTINGS s;
        EXPECT_EQ(s.code_page, expected) << stored_value;
        EXPECT_EQ(CARDFILE_CODE_PAGE(), expected) << stored_value;
        // The same two bytes stand for different letters in each code page: CC is U+041C in 1251,
        // U+0E2C in 874 and U+00CC in 1252. The text shown therefore reveals which page the
        // toolkit really uses.
        const QString shown = xvt_text("\xCC\xE0");
        EXPECT_EQ(shown, expected == 1251  ? QString::fromUtf8("\xD0\x9C\xD0\xB0")
                         : expected == 874 ? QString::fromUtf8("\xE0\xB8\xAC\xE0\xB9\x80")
                                           : QString::fromUtf8("\xC3\x8C\xC3\xA0"))
            << stored_value;
        // The way back must use the same page, or the original bytes would not return.
        EXPECT_EQ(xvt_bytes(shown), "\xCC\xE0") << stored_value;
    }
    // The code page is shared by the whole process and stays after the SETTINGS object is gone, so
    // it is put back for the tests that follow.
    settings_use_code_page(1252);
}

TEST_F(settings_test, other_sections_and_keys_survive_a_save) {
    write_profile("[windows]\nload=\n[tavrin]\nMine=kept\nMergeCriteria=2\n");
    SETTINGS s;
    s.SAVE();
    // stored() reads only the program's own section, so this key is fetched directly. An empty
    // result rather than "(absent)" shows that the key itself is still there.
    char value[64];
    GetProfileString("windows", "load", "(absent)", value, sizeof value);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(stored("Mine"), "kept");
    EXPECT_EQ(stored("MergeCriteria"), "2");
}

// Two running copies on one profile: each writes only the keys it changed,
// so the other's changes stay, also when neither had saved before the other
// started. Where both changed one key, the later save wins.
TEST_F(settings_test, two_copies_keep_each_others_changes) {
    for (bool fresh : {false, true}) {
        // Each round begins without a profile, so the second does not inherit the keys of the
        // first.
        std::filesystem::remove_all(folder + "/tavrin");
        if (!fresh) {
            SETTINGS first;
            first.SAVE();
        }
        // Both copies load before either saves, so neither has seen the other's changes when its
        // own save comes.
        SETTINGS a;
        SETTINGS b;
        a.SAVE();  // their starts; on a fresh profile they add every key
        b.SAVE();
        b.pbk_format = 1;
        b.merge_criteria = 1;
        b.SAVE();
        a.text_delimiter = 44;
        a.merge_criteria = 2;
        // This copy still holds the old pbk_format of 0. It did not change that field itself, so
        // the 1 stored by the other copy is left alone, while merge_criteria, changed by both,
        // ends as 2.
        a.SAVE();
        a.SAVE();  // the exit
        EXPECT_EQ(stored("PbkFormat"), "1") << (fresh ? "fresh profile" : "profile of a first start");
        EXPECT_EQ(stored("TextDelimiter"), "44");
        EXPECT_EQ(stored("MergeCriteria"), "2");
        EXPECT_EQ(stored_keys().size(), 16u);
    }
}

// Two copies starting together on no profile: the later start's save adds
// only what is still missing, so the other's first change stays.
TEST_F(settings_test, a_start_adds_only_the_keys_still_missing) {
    // Loads while there is no profile, so this copy has not seen any key as stored.
    SETTINGS a;
    SETTINGS b;
    b.SAVE();
    b.pbk_format = 1;
    b.SAVE();
    // By now every key exists, so this save adds none and does not put its own 0 over the stored
    // 1.
    a.SAVE();
    EXPECT_EQ(stored("PbkFormat"), "1");
    // A save does not bring the other copy's values into memory.
    EXPECT_EQ(a.pbk_format, 0);
}

// A folder is kept as the readable UTF-8 of its bytes; what older versions
// wrote, the double encoding of that UTF-8 or the bytes of a profile before
// it was UTF-8, reads as the same bytes and is written back in today's form.
struct dir_path_case {
    const char* name;
    std::string stored;  // the text after "DirPath="
    std::string path;    // dir_path as read
    std::string saved;   // the line after a save
};

void PrintTo(const dir_path_case& c, std::ostream* out) { *out << c.name; }

class dir_path_text : public settings_test, public testing::WithParamInterface<dir_path_case> {};

// The saved line is checked in the raw file, because the profile API would undo the quotes and
// escapes. The second load shows that the written form reads back to the same bytes.
TEST_P(dir_path_text, reads_as_the_folder_bytes_and_saves_readable_utf8) {
    const dir_path_case& c = GetParam();
    write_profile("[tavrin]\nDirPath=" + c.stored + "\n");
    SETTINGS s;
    EXPECT_EQ(std::string(s.dir_path), c.path);
    s.SAVE();
    EXPECT_TRUE(has_line("DirPath=" + c.saved)) << profile_bytes();
    SETTINGS again;
    EXPECT_EQ(std::string(again.dir_path), c.path);
}

// In the double-encoded row C3 A9 was taken for two Windows-1252 characters and encoded again,
// giving C3 83 C2 A9; the load undoes one layer. A lone E9 is not valid UTF-8, so it is kept as a
// byte and saved in quotes as an escape. The characters of the other_script row do not exist in
// Windows-1252, so that text cannot be a double encoding and stays as it is.
INSTANTIATE_TEST_SUITE_P(
    cases, dir_path_text,
    testing::Values(dir_path_case{"utf8", "/srv/Caf\xC3\xA9/", "/srv/Caf\xC3\xA9/", "/srv/Caf\xC3\xA9/"},
                    dir_path_case{"double_encoded", "/srv/Caf\xC3\x83\xC2\xA9/", "/srv/Caf\xC3\xA9/",
                                  "/srv/Caf\xC3\xA9/"},
                    dir_path_case{"double_encoded_euro", "/srv/\xC3\xA2\xE2\x82\xAC\xC5\xA1/", "/srv/\xE2\x80\x9A/",
                                  "/srv/\xE2\x80\x9A/"},
                    dir_path_case{"windows_1252_bytes", "/srv/Caf\xE9/", "/srv/Caf\xE9/", "\"/srv/Caf\\xE9/\""},
                    dir_path_case{"escaped_bytes", "\"/srv/Caf\\xE9/\"", "/srv/Caf\xE9/", "\"/srv/Caf\\xE9/\""},
                    dir_path_case{"other_script", "/srv/\xE6\x97\xA5\xE6\x9C\xAC/", "/srv/\xE6\x97\xA5\xE6\x9C\xAC/",
                                  "/srv/\xE6\x97\xA5\xE6\x9C\xAC/"},
                    dir_path_case{"ascii", "/srv/cards/", "/srv/cards/", "/srv/cards/"}),
    case_name<dir_path_case>);

// An older version's text of a folder whose name is not UTF-8 reads like a
// UTF-8 name today; the folder on disk tells them apart.
TEST_F(settings_test, older_text_of_a_name_that_is_not_utf8_finds_its_folder) {
    std::string latin1 = folder + "/Caf\xE9";
    // The folder must exist before SETTINGS is constructed, because the load looks on the disk.
    // The name with the byte E9 is found there and the name with C3 A9 is not, which settles the
    // reading.
    std::filesystem::create_directories(latin1);
    write_profile("[tavrin]\nDirPath=" + folder + "/Caf\xC3\xA9\n");
    SETTINGS s;
    EXPECT_EQ(std::string(s.dir_path), latin1);
}

}  // namespace
