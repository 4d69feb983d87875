/*
 * Turns single bytes into characters and back through the generated tables, and rewrites whole
 * texts from one code page into another. Bytes below 128 bypass the tables, which therefore hold
 * just the upper 128 characters. A table is found by a linear search on its id; Windows-1252 has
 * shortcuts of its own, and recoding works from a 128-entry map kept per thread. The list of
 * Cardfile code pages stands apart from the tables: one answers what a user may choose, the other
 * what can be converted.
 */
#include "bytes/code_pages.h"

#include "bytes/code_page_table.h"

const cardfile_code_page CARDFILE_CODE_PAGES[] = {
    {1252, "Western European"}, {1250, "Central European"}, {1251, "Cyrillic"}, {1253, "Greek"},      {1254, "Turkish"},
    {1255, "Hebrew"},           {1256, "Arabic"},           {1257, "Baltic"},   {1258, "Vietnamese"}, {874, "Thai"},
};
const size_t CARDFILE_CODE_PAGE_COUNT = sizeof CARDFILE_CODE_PAGES / sizeof CARDFILE_CODE_PAGES[0];

namespace {

const code_page_table* table_of(uint16_t code_page) {
    for (size_t i = 0; i < CODE_PAGE_TABLE_COUNT; ++i)
        if (CODE_PAGE_TABLES[i].id == code_page) return &CODE_PAGE_TABLES[i];
    return nullptr;
}

// The search runs once, at the first call. Its result is dereferenced untested, so the generated
// tables must keep their entry for 1252.
const code_page_table& windows_1252() {
    static const code_page_table* const table = table_of(CODE_PAGE_WINDOWS_1252);
    return *table;
}

int byte_in(const code_page_table& table, char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    // Undefined bytes stand in the table as U+FFFD; without this test a search for that character
    // would return the first undefined byte as a match.
    if (c == CODE_PAGE_UNDEFINED) return -1;
    for (int i = 0; i < 128; ++i)
        if (table.upper[i] == c) return 0x80 + i;
    return -1;
}

int byte_in_windows_1252(char32_t c) {
    // A0 to FF are the Latin-1 characters of the same number.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    if (c == CODE_PAGE_UNDEFINED) return -1;
    const code_page_table& table = windows_1252();
    // Just bytes 80 to 9F are left to search: the euro sign U+20AC, at index 0, gives 0x80.
    for (int i = 0; i < 32; ++i)
        if (table.upper[i] == c) return 0x80 + i;
    return -1;
}

// The upper half of one code page in another, worked out once for the pair
// most recently asked for, since a file is recoded a field at a time.
struct recoding {
    uint16_t from = 0;
    uint16_t to = 0;
    int to_byte[128] = {};
};

const recoding& recoding_of(const code_page_table& from, const code_page_table& to) {
    // The reference handed out lasts until this thread asks for another pair, which overwrites the
    // map; being per thread, it needs no lock.
    thread_local recoding last;
    if (last.from != from.id || last.to != to.id) {
        for (int i = 0; i < 128; ++i)
            last.to_byte[i] =
                to.id == CODE_PAGE_WINDOWS_1252 ? byte_in_windows_1252(from.upper[i]) : byte_in(to, from.upper[i]);
        last.from = from.id;
        last.to = to.id;
    }
    return last;
}

}  // namespace

bool code_page_known(uint16_t code_page) { return table_of(code_page) != nullptr; }

bool cardfile_code_page_known(uint16_t code_page) { return cardfile_code_page_name(code_page) != nullptr; }

const char* cardfile_code_page_name(uint16_t code_page) {
    for (size_t i = 0; i < CARDFILE_CODE_PAGE_COUNT; ++i)
        if (CARDFILE_CODE_PAGES[i].id == code_page) return CARDFILE_CODE_PAGES[i].name;
    return nullptr;
}

char32_t code_page_to_unicode(uint16_t code_page, unsigned char byte) {
    if (byte < 0x80) return byte;
    const code_page_table* table = code_page == CODE_PAGE_WINDOWS_1252 ? &windows_1252() : table_of(code_page);
    return table ? table->upper[byte - 0x80] : byte;
}

int code_page_from_unicode(uint16_t code_page, char32_t c) {
    if (code_page == CODE_PAGE_WINDOWS_1252) return byte_in_windows_1252(c);
    const code_page_table* table = table_of(code_page);
    if (table == nullptr) return c <= 0xFF ? static_cast<int>(c) : -1;
    return byte_in(*table, c);
}

size_t recode_code_page(uint16_t from, uint16_t to, char* text, size_t length, char replacement) {
    if (from == to) return 0;
    const code_page_table* from_table = table_of(from);
    const code_page_table* to_table = table_of(to);
    // Zero also means that nothing was replaced, so a caller who must tell the two apart asks
    // code_page_known first.
    if (from_table == nullptr || to_table == nullptr) return 0;
    const recoding& map = recoding_of(*from_table, *to_table);
    size_t replaced = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) continue;
        const int into = map.to_byte[byte - 0x80];
        // One byte always replaces one byte, so the length holds; replacement goes in unconverted
        // and must already be a byte of the target code page.
        if (into < 0) {
            text[i] = replacement;
            ++replaced;
        } else {
            text[i] = static_cast<char>(into);
        }
    }
    return replaced;
}
