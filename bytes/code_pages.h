// The single-byte code pages the program reads and writes, by their number:
// the Windows code pages in which card texts are held (Windows-1252 unless
// the user chooses another), and the DOS and Macintosh code pages that
// imported files may be in. Bytes below 128 are ASCII in every one.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t CODE_PAGE_WINDOWS_1252 = 1252;

// What a byte undefined in its code page reads as.
constexpr char32_t CODE_PAGE_UNDEFINED = 0xFFFD;

// A code page that a Cardfile's texts may be in, with the name it is chosen by.
struct cardfile_code_page {
    uint16_t id;
    const char* name;
};

// The Windows code pages a Cardfile may be written in, in menu order.
extern const cardfile_code_page CARDFILE_CODE_PAGES[];
extern const size_t CARDFILE_CODE_PAGE_COUNT;

// Whether the code page is one that is held here.
bool code_page_known(uint16_t code_page);

// Whether a Cardfile's texts may be in the code page: one of CARDFILE_CODE_PAGES.
bool cardfile_code_page_known(uint16_t code_page);

// The name of a Cardfile code page ("Cyrillic"), or nullptr for another number.
const char* cardfile_code_page_name(uint16_t code_page);

// The character of a byte in the code page; CODE_PAGE_UNDEFINED for a byte
// a DOS or Macintosh code page leaves undefined. The Windows code pages give
// every byte a character: an undefined one below A0 the control character of
// the same number, as the toolkit shows them, one from A0 up the private-use
// character U+F700 plus the byte, so that every byte of a card comes back
// unchanged. A code page not held reads its bytes as the characters of the
// same number.
char32_t code_page_to_unicode(uint16_t code_page, unsigned char byte);

// The byte of a character in the code page, or -1 when it has none.
int code_page_from_unicode(uint16_t code_page, char32_t c);

// Rewrites length bytes of text from one code page into another in place; a
// character that the second cannot hold, or an undefined byte, becomes
// replacement. The same code page twice, or one that is not held, leaves
// every byte as it is. The count of replaced bytes.
size_t recode_code_page(uint16_t from, uint16_t to, char* text, size_t length, char replacement = '?');

inline size_t recode_to_windows_1252(uint16_t code_page, char* text, size_t length, char replacement = '?') {
    return recode_code_page(code_page, CODE_PAGE_WINDOWS_1252, text, length, replacement);
}
