// The generated tables behind bytes/code_pages.h; only that module reads them.
#pragma once

#include <cstddef>
#include <cstdint>

struct code_page_table {
    uint16_t id;
    char16_t upper[128];  // the characters of bytes 128 to 255
};

extern const code_page_table CODE_PAGE_TABLES[];
extern const size_t CODE_PAGE_TABLE_COUNT;
