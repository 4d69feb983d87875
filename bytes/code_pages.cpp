#include "bytes/code_pages.h"

#include "bytes/code_page_table.h"

namespace {

const code_page_table* table_of(uint16_t code_page) {
    for (size_t i = 0; i < CODE_PAGE_TABLE_COUNT; ++i)
        if (CODE_PAGE_TABLES[i].id == code_page) return &CODE_PAGE_TABLES[i];
    return nullptr;
}

const code_page_table& windows_1252() {
    static const code_page_table* const table = table_of(CODE_PAGE_WINDOWS_1252);
    return *table;
}

int byte_in(const code_page_table& table, char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    for (int i = 0; i < 128; ++i)
        if (table.upper[i] == c) return 0x80 + i;
    return -1;
}

int byte_in_windows_1252(char32_t c) {
    // A0 to FF are the Latin-1 characters of the same number.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    if (c == CODE_PAGE_UNDEFINED) return -1;
    const code_page_table& table = windows_1252();
    for (int i = 0; i < 32; ++i)
        if (table.upper[i] == c) return 0x80 + i;
    return -1;
}

}  // namespace

bool code_page_known(uint16_t code_page) { return table_of(code_page) != nullptr; }

char32_t code_page_to_unicode(uint16_t code_page, unsigned char byte) {
    if (byte < 0x80) return byte;
    const code_page_table* table =
        code_page == CODE_PAGE_WINDOWS_1252 ? &windows_1252() : table_of(code_page);
    return table ? table->upper[byte - 0x80] : byte;
}

int code_page_from_unicode(uint16_t code_page, char32_t c) {
    if (code_page == CODE_PAGE_WINDOWS_1252) return byte_in_windows_1252(c);
    const code_page_table* table = table_of(code_page);
    if (table == nullptr) return c <= 0xFF ? static_cast<int>(c) : -1;
    if (c == CODE_PAGE_UNDEFINED) return -1;
    return byte_in(*table, c);
}

size_t recode_to_windows_1252(uint16_t code_page, char* text, size_t length, char replacement) {
    if (code_page == CODE_PAGE_WINDOWS_1252) return 0;
    const code_page_table* table = table_of(code_page);
    if (table == nullptr) return 0;
    size_t replaced = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) continue;
        const int to = byte_in_windows_1252(table->upper[byte - 0x80]);
        if (to < 0) {
            text[i] = replacement;
            ++replaced;
        } else {
            text[i] = static_cast<char>(to);
        }
    }
    return replaced;
}
