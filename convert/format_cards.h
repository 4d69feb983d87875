// What the formats of today's programs (CSV, vCard, JSON, HTML, pictures)
// share: cards coming in, in the Cardfile's code page and fitted to its
// limits, and the choice of character set for text files going either way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/card_list.h"
#include "convert/format_text.h"

// A card made from another format: title and text in the code page, line
// breaks as CR LF, within the Cardfile's limits; object, when not empty, the
// card's picture as a card of the Cardfile's kind stores it (the bytes
// before its text, cards/card_bitmap.h).
struct imported_card {
    std::string title;
    std::string text;
    std::string object;
};

// The card into the card list, its picture with it (the card list's files
// are MGC, so an imported card's object is an MGC picture); the card, or
// none when memory ran out.
CARD* ADD_IMPORTED_CARD(const imported_card& card);

enum class text_encoding : uint8_t {
    automatic,  // UTF-8 when the bytes are valid UTF-8 or start with its byte-order mark, else the code page
    utf8,
    code_page,
};

// Whether bytes are to be read as UTF-8 under that choice; a leading
// byte-order mark is taken off *bytes when they are.
bool read_as_utf8(std::string_view* bytes, text_encoding encoding);
