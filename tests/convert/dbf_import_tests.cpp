// Convert > To Cardfile on dBASE files, end to end: the real program reads a
// file that a real dBASE writer made (or one built for a single edge), a
// scripted user answers its dialogs, and the Cardfile written must hold
// exactly the cards the records give, or the import must end with its
// message and save nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/play/scripted_run.h"

namespace {

using card_rows = std::vector<std::pair<std::string, std::string>>;  // title, text

std::string quoted(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        }
    }
    return out + "\"";
}

std::string expect_cards(const card_rows& rows) {
    std::string step = "expect cards out.crd";
    for (const auto& [title, text] : rows) step += " " + quoted(title) + " " + quoted(text);
    return step + "\n";
}

void write_bytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void write_profile(scripted_run& run, const std::string& keys) {
    std::filesystem::create_directories(run.folder + "/config/tavrin");
    write_bytes(run.folder + "/config/tavrin/win.ini", "[tavrin]\n" + keys);
}

// The fixture, copied into the run's folder as in.dbf.
void copy_fixture(scripted_run& run, const std::string& name) {
    std::filesystem::copy_file(std::string(TAVRIN_CONVERT_FIXTURES) + "/" + name, run.folder + "/in.dbf");
}

const char* convert_steps =
    "command 21001\n"
    "dialog 1010\n"
    "    click 12\n"
    "    press 2\n"
    "open \"File to Convert\" in.dbf\n";

const char* save_steps =
    "save \"Output Cardfile\" out.crd\n"
    "dialog 5001\n"
    "    press 3\n";

struct dbf_case {
    const char* name;
    const char* fixture;
    std::string fields;  // the DBFFields key
    card_rows cards;     // of the Cardfile written, in title order
    const char* error;   // or the message the import ends with
};

void PrintTo(const dbf_case& c, std::ostream* os) { *os << c.name; }

class dbf_import : public testing::TestWithParam<dbf_case> {};

TEST_P(dbf_import, saves_the_cards_of_the_records_or_says_why_not) {
    const dbf_case& c = GetParam();
    scripted_run run;
    write_profile(run, "DBFFields=" + c.fields + "\n");
    copy_fixture(run, c.fixture);
    const std::string end = c.error != nullptr
                                ? std::string("error ") + quoted(c.error) + "\nexpect file out.crd missing\n"
                                : std::string(save_steps) + expect_cards(c.cards);
    EXPECT_TRUE(run.play(convert_steps + end + "expect card-list\n")) << run.failure();
}

const std::string a255(255, 'a'), b255(255, 'b'), c255(255, 'c');
const std::string fifty_one_names = [] {
    std::string names = "NAME";
    for (int i = 1; i < 51; ++i) names += ",NAME";
    return names;
}();

INSTANTIATE_TEST_SUITE_P(
    cases, dbf_import,
    testing::Values(
        // shapelib's dbfcreate and dbfadd.
        dbf_case{
            "name_phone_city",
            "people.dbf",
            "NAME,PHONE,CITY",
            {{"Brown", "\r\nShelbyville\r\n"}, {"Jones", "555-9876\r\n"}, {"Smith", "555-1234\r\nSpringfield\r\n"}},
            nullptr},
        dbf_case{"name_only", "people.dbf", "NAME", {{"Brown", ""}, {"Jones", ""}, {"Smith", ""}}, nullptr},
        dbf_case{"numbers_as_stored",
                 "people.dbf",
                 "CITY,AGE,BALANCE",
                 {{"", "  7\r\n    -3.25\r\n"},
                  {"Shelbyville", "***\r\n*********\r\n"},
                  {"Springfield", " 42\r\n  1234.50\r\n"}},
                 nullptr},
        // python3-dbf: a date, a logical, a number, a memo field's block
        // number, and the deleted record Clark, imported like the others.
        dbf_case{"dates_logicals_memo_deleted",
                 "members.dbf",
                 "NAME,JOINED,ACTIVE,DUES,NOTES",
                 {{"Adams", "19940301\r\nT\r\n  25.50\r\n         1\r\n"},
                  {"Baker", "20011130\r\nF\r\n   0.00\r\n         2\r\n"},
                  {"Clark", "\r\n?\r\n         3\r\n"}},
                 nullptr},
        // Code pages 850 and 852 by the language driver byte. Both files have
        // two fields: a header of 97 bytes.
        dbf_case{"dos_code_page_850",
                 "dos_names.dbf",
                 "NAME,CITY",
                 {{"G\xF3mez", "M\xE1laga\r\n"}, {"M\xFCller", "Z\xFCrich\r\n"}},
                 nullptr},
        dbf_case{"dos_code_page_852",
                 "polish.dbf",
                 "CITY,NAME",
                 {{"?\xF3"
                   "d?",
                   "W?s\r\n"}},
                 nullptr},
        dbf_case{"three_fields_of_255",
                 "long_fields.dbf",
                 "KEY,A,B,C",
                 {{"Long", a255 + "\r\n" + b255.substr(0, 203) + "\r\n"}},
                 nullptr},
        dbf_case{"title_of_60_with_blanks_at_40", "long_title.dbf", "NAME,PHONE", {{"Smith", "555-1234\r\n"}}, nullptr},
        dbf_case{"header_length_98", "header_98.dbf", "NAME", {}, "Error opening dbf file."},
        dbf_case{"record_count_larger_than_the_file", "count_too_large.dbf", "NAME", {}, "Error reading dbf file."},
        dbf_case{"lower_case_name", "people.dbf", "name", {}, "Field not found in .dbf file.\nname"},
        // An empty key's one empty name names no field: fields are to be chosen.
        dbf_case{"empty_key", "people.dbf", "", {}, "No .dbf fields selected, see 'Options'."},
        dbf_case{"fifty_one_names", "people.dbf", fifty_one_names, {}, "Too many .dbf fields specified."},
        dbf_case{"fifty_one_names_the_last_missing",
                 "people.dbf",
                 fifty_one_names.substr(0, 249) + ",ZIP",
                 {},
                 "Field not found in .dbf file.\nZIP"},
        dbf_case{"not_a_dbase_file", "phone.pbk", "NAME", {}, "Error opening dbf file."}),
    [](const testing::TestParamInfo<dbf_case>& info) { return std::string(info.param.name); });

// A file's own DOS or Macintosh code page becomes the Cardfile code page, so
// its letters stay where that page holds them (files by python3-dbf; the
// expected bytes are Python's codecs' own).
TEST(dbf_import_code_pages, letters_reach_the_cardfile_code_page) {
    struct code_page_case {
        const char* fixture;
        const char* code_page;
        card_rows cards;
    };
    const code_page_case cases[] = {
        {"cyrillic_866.dbf", "1251", {{"\xC8\xE2\xE0\xED\xEE\xE2", "\xCC\xEE\xF1\xEA\xE2\xE0\r\n"}}},
        {"mac_cyrillic.dbf", "1251", {{"\xCF\xE5\xF2\xF0\xEE\xE2", "\xCA\xE8\xE5\xE2\r\n"}}},
        {"greek_737.dbf", "1253", {{"\xD0\xE1\xF0\xE1\xE4\xFC\xF0\xEF\xF5\xEB\xEF\xF2", "\xC1\xE8\xDE\xED\xE1\r\n"}}},
        {"turkish_857.dbf", "1254", {{"\x59\xFD\x6C\x6D\x61\x7A", "\xDD\x73\x74\x61\x6E\x62\x75\x6C\r\n"}}},
        // In Windows-1252 the Cyrillic letters have no place.
        {"cyrillic_866.dbf", "1252", {{"??????", "??????\r\n"}}},
    };
    for (const code_page_case& c : cases) {
        scripted_run run;
        write_profile(run, std::string("DBFFields=NAME,CITY\nCodePage=") + c.code_page + "\n");
        copy_fixture(run, c.fixture);
        EXPECT_TRUE(run.play(convert_steps + std::string(save_steps) + expect_cards(c.cards)))
            << c.fixture << " " << c.code_page << ": " << run.failure();
    }
}

// The list emptied in dialog 1450 leaves no field to convert.
TEST(dbf_import_ends, no_selected_field_points_to_the_options) {
    scripted_run run;
    write_profile(run, "DBFFields=NAME\n");
    copy_fixture(run, "people.dbf");
    EXPECT_TRUE(
        run.play("command 21140\n"
                 "dialog 1450\n"
                 "    select 101 0\n"
                 "    press 112\n"
                 "    press 2\n" +
                 std::string(convert_steps) +
                 "error \"No .dbf fields selected, see 'Options'.\"\n"
                 "expect card-list\n"))
        << run.failure();
}

// A file of no records saves nothing; the save step says so.
TEST(dbf_import_ends, no_record_gives_the_empty_result) {
    scripted_run run;
    write_profile(run, "DBFFields=NAME\n");
    std::string bytes(65, '\0');
    bytes[0] = 3;
    bytes[8] = 65;  // header length: one field
    bytes[10] = 6;  // record length
    bytes.replace(32, 4, "NAME");
    bytes[43] = 'C';
    bytes[48] = 5;
    bytes[64] = '\r';
    write_bytes(run.folder + "/in.dbf", bytes);
    EXPECT_TRUE(run.play(std::string(convert_steps) + "dialog 5020\n"
                                                      "    press 2\n"
                                                      "expect file out.crd missing\n"))
        << run.failure();
}

// A file nobody may write, as on a CD: it is only read, so it converts. Set
// immutable where the system allows it, the file refuses writing even to
// the superuser.
TEST(dbf_import_ends, a_read_only_file_converts) {
    scripted_run run;
    write_profile(run, "DBFFields=NAME\n");
    copy_fixture(run, "people.dbf");
    const std::string path = run.folder + "/in.dbf";
    chmod(path.c_str(), 0444);
    int flags = 0;
    const int fd = open(path.c_str(), O_RDONLY);
    const bool immutable = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                           (flags |= FS_IMMUTABLE_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    const bool played =
        run.play(std::string(convert_steps) + save_steps + expect_cards({{"Brown", ""}, {"Jones", ""}, {"Smith", ""}}));
    if (immutable) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) close(fd);
    EXPECT_TRUE(played) << run.failure();
}

}  // namespace
