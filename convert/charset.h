// The character sets a delimited text file may be in. Cards hold
// Windows-1252; a text file is either in that set too, byte for byte, or in
// UTF-8, which is what text files on this platform usually are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int16_t TEXT_CHARSET_ANSI = 0;  // Windows-1252, the cards' own bytes
constexpr int16_t TEXT_CHARSET_UTF8 = 1;

// What a character that Windows-1252 cannot hold, or a malformed byte,
// becomes on the way into a card.
constexpr char CHARSET_REPLACEMENT = '?';

// The Windows-1252 byte of a Unicode code point, or CHARSET_REPLACEMENT.
// The five positions that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) stand for the control characters of the same number, as the
// toolkit takes them, so that every byte of a card comes back unchanged.
char ansi_from_unicode(uint32_t code_point);
// The Unicode code point of a Windows-1252 byte.
uint32_t unicode_from_ansi(unsigned char byte);
// Appends the UTF-8 form of a Windows-1252 byte.
void append_utf8(unsigned char byte, std::string* out);
