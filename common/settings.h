// The program's options, kept in section "tavrin" of the main profile for
// the whole run: loaded when the task window is created, saved at once, and
// saved again when it is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quarn/quarn.h"
#include "toolkit/xvt.h"

constexpr int CARD_FORMAT_FLAGS = 18;  // 6 x line (title, 1st, 2nd) + item
extern const int16_t default_card_format[CARD_FORMAT_FLAGS];

class SETTINGS {
public:
    // read_profile false: every option at the program's own default, the
    // profile neither read nor ever written (the command line, whose options
    // are its arguments).
    explicit SETTINGS(bool read_profile = true);
    ~SETTINGS();
    SETTINGS(const SETTINGS&) = delete;
    SETTINGS& operator=(const SETTINGS&) = delete;

    // Writes the keys whose values differ from what the profile held when
    // they were read or last written, and adds the keys that it lacked; a
    // key that another running copy changed meanwhile keeps that copy's
    // value unless this one changed it too. A failed write is told to the
    // user, once until a write succeeds again.
    void SAVE();
    SLIST LOAD_LIST(const char* key, const char* dflt);
    void SAVE_LIST(SLIST list, const char* key);

    std::unique_ptr<INITFILE> initfile;
    SLIST dir_include = nullptr;
    SLIST dir_exclude = nullptr;
    // As long as a path that the file system takes, terminator included.
    char dir_path[4096] = {};
    int16_t dir_subdir = 1;
    int16_t dir_card_format[CARD_FORMAT_FLAGS] = {};
    int16_t text_delimiter = 9;
    // The character set of delimited text files (convert/charset.h): 0 the
    // Cardfile code page, the cards' own bytes; 1 UTF-8; 2 Automatic, the
    // default of a new profile. Any other stored value reads as 0.
    int16_t text_charset = 2;
    // The Windows code page of Cardfile texts (bytes/cardfile_code_page.h),
    // key "CodePage", written once another page is chosen.
    uint16_t code_page = 1252;
    int16_t merge_criteria = 0;
    int16_t merge_no_dup = 1;
    int16_t merge_no_case = 1;
    int16_t extract_title_not = 0;
    int16_t extract_title_mode = 0;
    int16_t extract_text_not = 0;
    int16_t extract_text_mode = 0;
    int16_t extract_no_case = 1;
    char extract_title[256] = {};
    char extract_text[256] = {};
    int16_t convert_type = 0;
    int16_t pbk_format = 0;
    SLIST dbf_fields = nullptr;

    // true once every key has been read; SAVE writes nothing before, so that
    // a load cut short by FATAL_ERROR never overwrites the user's profile.
    bool loaded = false;

    // Each key's value as the profile file held it (UTF-8, escapes undone)
    // when read, or as last written, in the order of the save; none for a
    // key that it did not hold.
    std::vector<std::optional<std::string>> values_known;
    // The profile held none of the keys: the program's first start.
    bool first_start = false;
    // A failed write has been told, and no write has succeeded since.
    bool failure_told = false;
};

// Makes code_page the Cardfile code page of the program and of the toolkit
// it shows its texts through; false, and nothing changed, for a number that
// names no Cardfile code page.
bool settings_use_code_page(uint16_t code_page);

// The program-wide objects, alive from the task window's create event to its
// destroy event.
extern SETTINGS* settings;
extern HELP* app_help;
