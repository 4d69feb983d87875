// What the converters' scripted tests share: texts and cards written into
// script steps byte for byte, and the files and profile around a run.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/play/scripted_run.h"

using card_rows = std::vector<std::pair<std::string, std::string>>;  // title, text

// A text for a script: every byte outside plain ASCII as \xNN.
inline std::string quoted(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += char(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        }
    }
    return out + "\"";
}

// "VERB PATH TITLE TEXT ...", as the cardfile and expect cards steps take them.
inline std::string cards_step(const std::string& verb, const std::string& path, const card_rows& rows) {
    std::string step = verb + " " + path;
    for (const auto& [title, text] : rows) step += " " + quoted(title) + " " + quoted(text);
    return step + "\n";
}

inline std::string hex(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", c);
        out += pair;
    }
    return out;
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program's profile for the run: section "tavrin" with these lines.
inline void write_profile(scripted_run& run, const std::string& keys) {
    std::filesystem::create_directories(run.folder + "/config/tavrin");
    write_bytes(run.folder + "/config/tavrin/win.ini", "[tavrin]\n" + keys);
}

// The names of the files in the run's folder that a writer left beside its
// target.
inline std::vector<std::string> temporary_files(const scripted_run& run) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(run.folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(".tavrin-", 0) == 0) names.push_back(name);
    }
    return names;
}
