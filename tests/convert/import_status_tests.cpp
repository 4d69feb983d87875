// The status line after a PhoneBook or dBASE import that saves nothing, end
// to end: the real program, a scripted user, and the line the user is left
// with, which must say why nothing was saved rather than what an earlier
// command did.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/play/scripted_run.h"
#include "tests/convert/convert_test_support.h"
#include "tests/convert/progress_watch.h"

namespace {

// A PhoneBook file of the given entries, one name each, with its end record.
std::string phone_book(int entries) {
    std::string bytes("\xFE\xFF\x01\x00\x03", 5);
    for (int i = 0; i < entries; ++i) {
        const std::string name = "Name " + std::to_string(i);
        bytes += '\x01';
        bytes += char(name.size() + 4);
        bytes += '\0';
        bytes += char(name.size());
        bytes += std::string(3, '\0');
        bytes += name;
    }
    return bytes + std::string("\x02\x00\x00", 3);
}

// A dBASE III file of the given records with one character field NAME.
std::string dbase_file(uint32_t records) {
    std::string bytes(65, '\0');
    bytes[0] = 3;
    for (int i = 0; i < 4; ++i) bytes[4 + i] = char((records >> (8 * i)) & 0xFF);
    bytes[8] = 65;  // header length: one field
    bytes[10] = 6;  // record length: the deletion flag and five characters
    bytes.replace(32, 4, "NAME");
    bytes[43] = 'C';
    bytes[48] = 5;
    bytes[64] = '\r';
    for (uint32_t i = 0; i < records; ++i) {
        char record[8];
        std::snprintf(record, sizeof record, " N%04u", unsigned(i % 10000));
        bytes += record;
    }
    return bytes + '\x1A';
}

struct status_case {
    const char* name;
    int kind_button;      // 11 PhoneBook, 12 dBASE in dialog 1010
    const char* file;     // the file converted
    std::string bytes;    // its content; empty for a file that cannot be opened
    const char* fixture;  // or a fixture copied in its place
    const char* profile;  // keys of section "tavrin"
    const char* error;    // the message box the import shows, if any
    long cancel_at;       // Cancel pressed in the progress dialog at this count
    const char* status;   // what the status line says afterwards
};

void PrintTo(const status_case& c, std::ostream* os) { *os << c.name; }

class import_status : public testing::TestWithParam<status_case> {};

TEST_P(import_status, says_why_nothing_was_saved) {
    const status_case& c = GetParam();
    scripted_run run;
    write_profile(run, c.profile);
    std::string script;
    if (c.fixture != nullptr)
        std::filesystem::copy_file(std::string(TAVRIN_CONVERT_FIXTURES) + "/" + c.fixture, run.folder + "/" + c.file);
    else if (c.bytes.empty())
        script += std::string("unreadable ") + c.file + "\n";
    else
        write_bytes(run.folder + "/" + c.file, c.bytes);
    // A Cardfile read first leaves a line of its own, which the import must
    // replace.
    script +=
        "cardfile a.crd \"Smith\" \"Tel 1\"\n"
        "cards load 0 \"Source Cardfile\"\n"
        "open \"Source Cardfile\" a.crd\n"
        "expect status \"1 card read from a.crd\"\n"
        "cards clear\n";
    script +=
        "command 21001\n"
        "dialog 1010\n"
        "    click " +
        std::to_string(c.kind_button) +
        "\n"
        "    press 2\n"
        "open \"File to Convert\" " +
        c.file + "\n";
    if (c.error != nullptr) script += std::string("error ") + quoted(c.error) + "\n";
    script +=
        "expect card-list\n"
        "expect status " +
        quoted(c.status) + "\n";
    progress_watch watch(c.cancel_at);
    EXPECT_TRUE(play_watched(run, watch, script)) << run.failure();
    if (c.cancel_at > 0) {
        // Counts are shown at most about 20 times a second: Cancel goes at
        // the first one shown from cancel_at on.
        EXPECT_GE(watch.cancelled_at, c.cancel_at);
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, import_status,
    testing::Values(status_case{"pbk_cannot_be_opened", 11, "in.pbk", "", nullptr, "",
                                "Error opening PhoneBook file\nin.pbk: Permission denied", 0,
                                "Nothing was read from in.pbk: permission denied"},
                    status_case{"pbk_wrong_signature", 11, "in.pbk", std::string("\xFF\xFF\x01\x00\x03\x02\x00\x00", 8),
                                nullptr, "", nullptr, 0, "Nothing was saved: in.pbk is no PhoneBook file"},
                    status_case{"pbk_without_end_record", 11, "in.pbk", phone_book(2).substr(0, 20), nullptr, "",
                                "Error reading PhoneBook file", 0,
                                "Nothing was saved: in.pbk could not be read to its end"},
                    status_case{"pbk_cancelled", 11, "in.pbk", phone_book(20000), nullptr, "", nullptr, 2,
                                "Nothing was saved: the conversion was cancelled"},
                    status_case{"dbf_cannot_be_opened", 12, "in.dbf", "", nullptr, "DBFFields=NAME\n",
                                "Error opening dbf file.", 0, "Nothing was read from in.dbf"},
                    status_case{"dbf_header_refused", 12, "in.dbf", "", "header_98.dbf", "DBFFields=NAME\n",
                                "Error opening dbf file.", 0, "Nothing was read from in.dbf"},
                    status_case{"dbf_field_not_found", 12, "in.dbf", "", "people.dbf", "DBFFields=ZIP\n",
                                "Field not found in .dbf file.\nZIP", 0, "Nothing was read from in.dbf"},
                    status_case{"dbf_no_field_selected", 12, "in.dbf", "", "people.dbf", "DBFFields=\"\"\n",
                                "No .dbf fields selected, see 'Options'.", 0, "Nothing was read from in.dbf"},
                    status_case{"dbf_fewer_records_than_counted", 12, "in.dbf", "", "count_too_large.dbf",
                                "DBFFields=NAME\n", "Error reading dbf file.", 0,
                                "Nothing was saved: in.dbf could not be read to its end"},
                    status_case{"dbf_cancelled", 12, "in.dbf", dbase_file(20000), nullptr, "DBFFields=NAME\n", nullptr,
                                2, "Nothing was saved: the conversion was cancelled"}),
    [](const testing::TestParamInfo<status_case>& info) { return std::string(info.param.name); });

}  // namespace
