// What the formats of today's programs (CSV, vCard, JSON, HTML, pictures)
// share: cards coming in, in the Cardfile's code page and fitted to its
// limits, and the choice of character set for text files going either way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/format_text.h"

// A card made from another format: title and text in the code page, line
// breaks as CR LF, within the Cardfile's limits.
struct imported_card {
    std::string title;
    std::string text;
};

enum class text_encoding : uint8_t {
    automatic,  // UTF-8 when the bytes are valid UTF-8 or start with its byte-order mark, else the code page
    utf8,
    code_page,
};

// Whether bytes are to be read as UTF-8 under that choice; a leading
// byte-order mark is taken off *bytes when they are.
bool read_as_utf8(std::string_view* bytes, text_encoding encoding);
