#include "common/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "bytes/cardfile_code_page.h"
#include "bytes/code_pages.h"
#include "platform/file_name_text.h"
#include "platform/home_directory.h"
#include "platform/profile.h"
#include "platform/profile_charset.h"
#include "resources/ids.h"

SETTINGS* settings = nullptr;
HELP* app_help = nullptr;

const int16_t default_card_format[CARD_FORMAT_FLAGS] = {
    0, 0, 1, 0, 0, 0,  // title: Name
    1, 1, 0, 0, 0, 0,  // first line: Drive, Path
    0, 0, 0, 1, 1, 1,  // second line: Size, Date, Time
};

namespace {

constexpr int list_max_chars = 255;

// 17 characters for 18 flags: the last flag comes from the end of the text.
constexpr char default_card_format_text[] = "00100011000000011";
constexpr char default_extract_flags[] = "00001";
constexpr int extract_flag_count = 5;
// Highest value of each ExtractFlags digit, in storage order.
constexpr int16_t extract_flag_max[extract_flag_count] = {1, 2, 1, 2, 1};

// The counterpart of a drive root on this platform.
std::string default_dir_path() {
    std::string path = home_directory();
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Only "0" clears a flag; a position past the end of the text counts as set.
void decode_card_format(const char* text, int16_t* flags) {
    size_t length = std::strlen(text);
    for (size_t i = 0; i < CARD_FORMAT_FLAGS; ++i) flags[i] = (i < length && text[i] == '0') ? 0 : 1;
}

std::string list_text(SLIST list) {
    // Start with an empty text.
    std::string text;
    if (list == nullptr) return text;
    // Only whole items are stored: the first that does not fit ends it.
    bool first = true;
    for (SLIST_ELT elt = SLIST_FIRST(list); elt != nullptr; elt = SLIST_NEXT(list, elt)) {
        const char* item = SLIST_GET(list, elt, nullptr);
        if (item == nullptr) item = "";
        size_t needed = text.size() + (first ? 0 : 1) + std::strlen(item);
        if (needed > size_t(list_max_chars)) break;
        if (!first) text += ',';
        text += item;
        first = false;
    }
    // An empty list stores the empty text.
    return text;
}

std::string number(int16_t value) { return std::to_string(value); }

// The keys in the order of the save, one for each of stored_values.
constexpr const char* dir_path_key = "DirPath";
constexpr const char* code_page_key = "CodePage";
constexpr const char* saved_keys[] = {"DirCardFormat", dir_path_key,    "DirSubdir",   "DirInclude",   "DirExclude",
                                      "MergeNoDup",    "MergeCriteria", "MergeNoCase", "ExtractFlags", "ExtractTitle",
                                      "ExtractText",   "TextDelimiter", "DBFFields",   "PbkFormat",    "ConvertType",
                                      "TextCharset",   code_page_key};

// Each key's value as the profile stores it: integers in decimal, the card
// layout as 18 flag characters, the extraction flags as five digits, lists
// joined by commas, texts as they are.
bool is_default_code_page(uint16_t code_page) { return code_page == CODE_PAGE_WINDOWS_1252; }

std::vector<std::string> stored_values(const SETTINGS& s) {
    std::string card_format;
    for (int i = 0; i < CARD_FORMAT_FLAGS; ++i) card_format += s.dir_card_format[i] == 0 ? '0' : '1';
    std::string flags;
    for (int16_t field :
         {s.extract_title_not, s.extract_title_mode, s.extract_text_not, s.extract_text_mode, s.extract_no_case})
        flags += char('0' + field);
    return {card_format,
            s.dir_path,
            number(s.dir_subdir),
            list_text(s.dir_include),
            list_text(s.dir_exclude),
            number(s.merge_no_dup),
            number(s.merge_criteria),
            number(s.merge_no_case),
            flags,
            s.extract_title,
            s.extract_text,
            number(s.text_delimiter),
            list_text(s.dbf_fields),
            number(s.pbk_format),
            number(s.convert_type),
            number(s.text_charset),
            std::to_string(s.code_page)};
}

}  // namespace

SETTINGS::SETTINGS(bool read_profile) {
    // Every key from one reading of the profile.
    std::optional<profile_batch> batch;
    if (read_profile) batch.emplace();

    // The section accessor; without it nothing can be loaded.
    // An accessor without a section reads every key as absent and writes nothing.
    initfile.reset(new (std::nothrow) INITFILE(read_profile ? "tavrin" : nullptr));
    if (!initfile) {
        FATAL_ERROR(STR_OUT_OF_MEMORY);
        return;
    }

    // The card layout, one flag per character.
    char card_format[CARD_FORMAT_FLAGS + 1];
    initfile->GETSTRING("DirCardFormat", card_format, default_card_format_text, sizeof card_format);
    decode_card_format(card_format, dir_card_format);

    // The search path and whether sub-directories are scanned.
    // A path keeps the file system's bytes, not the Windows-1252 text of
    // the other keys.
    std::string path = profile_read_text_path("tavrin", "DirPath").value_or(default_dir_path());
    std::snprintf(dir_path, sizeof dir_path, "%s", path.c_str());
    dir_subdir = initfile->GETINT("DirSubdir", 1);

    // The include and exclude patterns of the directory scan.
    dir_include = LOAD_LIST("DirInclude", "*.*,*");
    if (dir_include == nullptr) return;
    dir_exclude = LOAD_LIST("DirExclude", "*.exe,*.com,*.obj,*.sym");
    if (dir_exclude == nullptr) return;

    // The merge's duplicate options.
    merge_no_dup = initfile->GETINT("MergeNoDup", 1);
    merge_criteria = initfile->GETINT("MergeCriteria", 0);
    merge_no_case = initfile->GETINT("MergeNoCase", 1);

    // Each digit is its code minus '0'. A digit that is missing or out of
    // its field's range takes the field's default, so that the extraction
    // never sees a mode it does not know.
    char flags[extract_flag_count + 1];
    initfile->GETSTRING("ExtractFlags", flags, default_extract_flags, sizeof flags);
    int16_t* const fields[extract_flag_count] = {&extract_title_not, &extract_title_mode, &extract_text_not,
                                                 &extract_text_mode, &extract_no_case};
    size_t length = std::strlen(flags);
    for (int i = 0; i < extract_flag_count; ++i) {
        int value = i < int(length) ? flags[i] - '0' : -1;
        if (value < 0 || value > extract_flag_max[i]) value = default_extract_flags[i] - '0';
        *fields[i] = int16_t(value);
    }

    // The extraction's title and text patterns.
    initfile->GETSTRING("ExtractTitle", extract_title, "", sizeof extract_title);
    initfile->GETSTRING("ExtractText", extract_text, "", sizeof extract_text);

    // The dBASE fields to import.
    dbf_fields = LOAD_LIST("DBFFields", "");
    if (dbf_fields == nullptr) return;

    // The text, PhoneBook and character set options of the conversions.
    text_delimiter = initfile->GETINT("TextDelimiter", 9);
    convert_type = initfile->GETINT("ConvertType", 0);
    pbk_format = initfile->GETINT("PbkFormat", 0);
    // A new profile reads text files as their bytes show them; a choice
    // already stored stays, and a value of no choice reads as the code page.
    constexpr int code_page_charset = 0, utf8_charset = 1, automatic_charset = 2;
    const int charset = initfile->GETINT("TextCharset", automatic_charset);
    text_charset = int16_t(charset == utf8_charset || charset == automatic_charset ? charset : code_page_charset);
    // The Cardfile code page; a number that names none reads as Windows-1252.
    const int page = initfile->GETINT("CodePage", CODE_PAGE_WINDOWS_1252);
    code_page = cardfile_code_page_known(uint16_t(page)) ? uint16_t(page) : CODE_PAGE_WINDOWS_1252;
    settings_use_code_page(code_page);

    // What the profile holds, to tell later which values this copy changed.
    first_start = true;
    for (const char* key : saved_keys) {
        values_known.push_back(profile_stored_path("tavrin", key));
        if (values_known.back()) first_start = false;
    }
    loaded = true;
}

SETTINGS::~SETTINGS() {
    initfile.reset();
    for (SLIST list : {dir_include, dir_exclude, dbf_fields})
        if (list != nullptr) SLIST_DISPOSE(list);
}

SLIST SETTINGS::LOAD_LIST(const char* key, const char* dflt) {
    // Start an empty list.
    SLIST list = SLIST_NEW();
    if (list == nullptr) {
        FATAL_ERROR(STR_OUT_OF_MEMORY);
        return nullptr;
    }
    // Read the key's text, or the default when it has none.
    char text[list_max_chars + 1];
    initfile->GETSTRING(key, text, dflt, sizeof text);
    // Every piece between commas is an item, an empty one too.
    const char* piece = text;
    for (;;) {
        const char* comma = std::strchr(piece, ',');
        std::string item = comma != nullptr ? std::string(piece, comma) : std::string(piece);
        if (SLIST_ADD(list, nullptr, item.c_str(), 0) == nullptr) {
            FATAL_ERROR(STR_OUT_OF_MEMORY);
            SLIST_DISPOSE(list);
            return nullptr;
        }
        if (comma == nullptr) break;
        piece = comma + 1;
    }
    // The caller owns the list.
    return list;
}

void SETTINGS::SAVE_LIST(SLIST list, const char* key) {
    if (list == nullptr) return;
    initfile->PUTSTRING(key, list_text(list).c_str());
}

void SETTINGS::SAVE() {
    // A load that stopped half-way holds defaults in place of the user's
    // values; writing them would overwrite what is in the profile.
    if (!loaded) return;
    // Each value as the file is to hold it: the texts in UTF-8, the path in
    // its own bytes.
    const std::vector<std::string> texts = stored_values(*this);
    std::vector<std::string> values = texts;
    for (size_t i = 0; i < values.size(); ++i)
        if (saved_keys[i] != dir_path_key) values[i] = profile_utf8_of(values[i]);
    // All keys in one rewrite of the profile, and none when no value changed.
    profile_batch batch;
    for (size_t i = 0; i < values.size(); ++i) {
        const char* key = saved_keys[i];
        // A key that was absent may have been added by another copy since:
        // only added where it is still missing.
        bool add = !values_known[i].has_value();
        // A value of a profile from before it was UTF-8 is written anew.
        if (!add && values[i] == *values_known[i] && profile_is_utf8(values[i])) continue;
        // The code page is added once chosen, so that a profile of the
        // default page keeps the keys it always had.
        if (add && key == code_page_key && is_default_code_page(code_page)) continue;
        if (key == dir_path_key)
            profile_write_path("tavrin", key, values[i], add);
        else if (add)
            profile_add_string("tavrin", key, texts[i].c_str());
        else
            initfile->PUTSTRING(key, texts[i].c_str());
    }
    if (!batch.end()) {
        if (!failure_told)
            XVT_ERROR(("The options could not be saved in the profile.\n" +
                       file_name_to_card_text(profile_write_failure(), CARDFILE_CODE_PAGE()))
                          .c_str());
        failure_told = true;
        return;
    }
    failure_told = false;
    values_known.assign(values.begin(), values.end());
}

bool settings_use_code_page(uint16_t code_page) {
    if (!SET_CARDFILE_CODE_PAGE(code_page)) return false;
    XVT_SET_CODE_PAGE(code_page);
    return true;
}
