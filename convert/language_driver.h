// The code page that a dBASE file's language driver byte names; the code
// pages themselves are in bytes/code_pages.h.
#pragma once

#include <cstdint>

// The code page that a language driver byte names; 0 when the byte is 0
// (no driver recorded) or names none that can be converted byte by byte.
uint16_t DRIVER_CODE_PAGE(uint8_t driver);
