// File names in a card. The file system's names are UTF-8 bytes; a card
// holds the Cardfile code page (bytes/code_pages.h), so a name shown on a
// card is converted, while the real bytes stay for everything that touches
// the file system.
#pragma once

#include <cstdint>
#include <string>

// Each character that the Cardfile code page holds becomes its byte; any other
// character, and each byte that is not part of a well-formed UTF-8
// character, becomes '?'. The bytes that the code page leaves undefined
// come from the characters the toolkit reads them as (in Windows-1252 from
// U+0081, U+008D, U+008F, U+0090 and U+009D).
// The count of such '?' is added to *replaced when given.
std::string file_name_to_card_text(const std::string& bytes, uint16_t code_page, size_t* replaced = nullptr);
