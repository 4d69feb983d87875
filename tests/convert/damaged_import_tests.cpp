// Damaged copies of a dBASE and a PhoneBook fixture through the real program:
// one run converts a sample of them one after the other, and each must end
// as the readers say it does, with its message, with the empty result, or
// with the cards saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/play/scripted_run.h"
#include "tests/convert/damaged_copies.h"

namespace {

void write_bytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Every step-th copy, so that each kind of damage is in the sample.
std::vector<std::string> sample(const std::vector<std::string>& all, size_t step) {
    std::vector<std::string> out;
    for (size_t i = 0; i < all.size(); i += step) out.push_back(all[i]);
    return out;
}

std::string convert(const std::string& name) {
    return "command 21001\n"
           "dialog 1010\n"
           "    press 2\n"
           "open \"File to Convert\" " +
           name + "\n";
}

std::string saved(const std::string& name, bool any) {
    if (!any) return "dialog 5020\n    press 2\n";
    return "save \"Output Cardfile\" " + name +
           ".crd\n"
           "dialog 5001\n"
           "    press 3\n";
}

TEST(damaged_imports, end_with_their_message_or_their_cards) {
    scripted_run run;
    std::filesystem::create_directories(run.folder + "/config/tavrin");
    write_bytes(run.folder + "/config/tavrin/win.ini", "[tavrin]\nConvertType=2\nDBFFields=NAME,PHONE,CITY\n");
    const std::vector<std::string> fields = {"NAME", "PHONE", "CITY"};
    const std::string people = fixture_bytes("people.dbf");
    std::string script;
    int n = 0;
    for (const std::string& v : sample(variants(people, dbf_numbers(people)), 113)) {
        const std::string name = "d" + std::to_string(++n);
        write_bytes(run.folder + "/" + name + ".dbf", v);
        script += convert(name + ".dbf");
        const dbf_result r = import_dbf(v, fields);
        switch (r.end) {
        case dbf_end::refused: script += "error \"Error opening dbf file.\"\n"; break;
        case dbf_end::field_missing:
            script += "error \"Field not found in .dbf file.\\n" + r.missing_field + "\"\n";
            break;
        case dbf_end::unreadable: script += "error \"Error reading dbf file.\"\n"; break;
        case dbf_end::cards: script += saved(name, r.cards > 0); break;
        }
        script += "expect card-list\n";
    }
    // The PhoneBook copies come after a switch of the kind.
    script += "command 21001\ndialog 1010\n    click 11\n    press 2\nopen \"File to Convert\" cancel\n";
    const std::string phone = fixture_bytes("phone.pbk");
    for (const std::string& v : sample(variants(phone, pbk_numbers(phone)), 83)) {
        const std::string name = "p" + std::to_string(++n);
        write_bytes(run.folder + "/" + name + ".pbk", v);
        script += convert(name + ".pbk");
        const pbk_result r = import_pbk(v, 0);
        // A copy that is no PhoneBook file converts to nothing, unseen.
        if (!r.refused)
            script += r.end == PBK_UNREADABLE ? "error \"Error reading PhoneBook file\"\n" : saved(name, r.cards > 0);
        script += "expect card-list\n";
    }
    EXPECT_TRUE(run.play(script)) << run.failure();
}

}  // namespace
