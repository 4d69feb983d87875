// Pieces of the scripts that the catalogue tests play.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using card_row = std::pair<std::string, std::string>;  // title, text
using card_rows = std::vector<card_row>;

// A script text: any byte written so that the script reads it back.
inline std::string as_text(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 32 || c >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

inline std::string card_list(const card_rows& cards) {
    std::string out;
    for (const auto& [title, text] : cards) out += " " + as_text(title) + " " + as_text(text);
    return out;
}

// Directory New on path, with the sub-directories box as it is, saved to
// out (a new file); then the file holds exactly these cards and the list is
// empty.
inline std::string new_catalogue(const std::string& path, const card_rows& cards, const char* extra = "",
                                 const std::string& out = "out.crd") {
    return "command 22001\ndialog 2000\n  type 10 " + as_text(path) + "\n" + extra + "  press 2\n" +
           "save \"Output Cardfile\" " + out + "\ndialog 5001\n  press 3\nexpect cards " + out + card_list(cards) +
           "\nexpect card-list\n";
}

// The second line of a default-layout card.
inline std::string size_date_time(const char* size, const char* date, const char* time) {
    char line[64];
    std::snprintf(line, sizeof line, " %9s %s %s", size, date, time);
    return line;
}
