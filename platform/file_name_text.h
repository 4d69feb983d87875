// File names in a card. The file system's names are UTF-8 bytes; a card
// holds Windows-1252, so a name shown on a card is converted, while the real
// bytes stay for everything that touches the file system.
#pragma once

#include <string>

// Each character that Windows-1252 holds becomes its byte; any other
// character, and each byte that is not part of a well-formed UTF-8
// character, becomes '?'. The five bytes that Windows-1252 leaves undefined
// come from U+0081, U+008D, U+008F, U+0090 and U+009D, as the toolkit reads
// them.
std::string file_name_to_card_text(const std::string& bytes);
