// The character sets a delimited text file may be in. Cards hold the
// Cardfile code page (bytes/cardfile_code_page.h); a text file is either in
// that code page too, byte for byte, or in UTF-8, which is what text files on
// this platform usually are, or, read as Automatic, in whichever of the two
// its bytes show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int16_t TEXT_CHARSET_ANSI = 0;  // the Cardfile code page, the cards' own bytes
constexpr int16_t TEXT_CHARSET_UTF8 = 1;
// UTF-8 for a file that starts with a byte-order mark, or is well-formed
// UTF-8 and holds a character beyond ASCII; the Cardfile code page for any
// other. Text is written in UTF-8 under this choice.
constexpr int16_t TEXT_CHARSET_AUTOMATIC = 2;

// What a character that the Cardfile code page cannot hold, or a malformed
// byte, becomes on the way into a card.
constexpr char CHARSET_REPLACEMENT = '?';

// The Cardfile code page's byte of a Unicode code point, or
// CHARSET_REPLACEMENT. The positions that the code page leaves undefined stand
// for the characters the toolkit takes them as, so that every byte of a card
// comes back unchanged.
char ansi_from_unicode(uint32_t code_point);
// The Unicode code point of a byte in the Cardfile code page.
uint32_t unicode_from_ansi(unsigned char byte);
// Appends the UTF-8 form of a byte in the Cardfile code page.
void append_utf8(unsigned char byte, std::string* out);
