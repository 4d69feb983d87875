// The single-byte code pages the program reads and writes, by their number:
// Windows-1252, in which card texts are held, and the DOS and Windows code
// pages that imported files may be in. Bytes below 128 are ASCII in every one.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t CODE_PAGE_WINDOWS_1252 = 1252;

// What a byte undefined in its code page reads as.
constexpr char32_t CODE_PAGE_UNDEFINED = 0xFFFD;

// Whether the code page is one that is held here.
bool code_page_known(uint16_t code_page);

// The character of a byte in the code page; CODE_PAGE_UNDEFINED for a byte
// the code page leaves undefined. Windows-1252's five undefined bytes stand
// for the control characters of the same number, as the toolkit shows them,
// so that every byte of a card comes back unchanged. A code page not held
// reads its bytes as the characters of the same number.
char32_t code_page_to_unicode(uint16_t code_page, unsigned char byte);

// The byte of a character in the code page, or -1 when it has none.
int code_page_from_unicode(uint16_t code_page, char32_t c);

// Rewrites length bytes of text from the code page into Windows-1252 in
// place; a character that Windows-1252 cannot hold, or an undefined byte,
// becomes replacement. Windows-1252 itself and a code page not held leave
// every byte as it is. The count of replaced bytes.
size_t recode_to_windows_1252(uint16_t code_page, char* text, size_t length, char replacement = '?');
