// The code pages that a dBASE file's language driver byte names, turned into
// the Windows-1252 that card texts are held in.
#pragma once

#include <cstddef>
#include <cstdint>

// The code page that a language driver byte names; 0 when the byte is 0
// (no driver recorded) or names none that can be converted byte by byte.
uint16_t DRIVER_CODE_PAGE(uint8_t driver);
// The conversion table of a code page; none for Windows-1252, whose bytes
// need no change, and for a code page not known.
const unsigned char* CODE_PAGE_TABLE(uint16_t number);
// Rewrites length bytes of text in place; a character that Windows-1252
// cannot hold becomes '?'. Bytes below 128 stay as they are; a table of
// none leaves every byte as it is.
void TO_WINDOWS_1252(const unsigned char* table, char* text, size_t length);
