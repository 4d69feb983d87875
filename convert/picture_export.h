// Each card's picture as a file of its own: PNG for the pictures whose
// pixels are decoded; a metafile picture both drawn as a PNG at its own size
// and as the original Windows metafile (.wmf). The files are named after their cards, made safe for any file
// system and unique within their folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cards/cardfile_document.h"
#include "convert/format_text.h"

struct picture_file {
    std::string name;  // UTF-8, without a folder
    std::string bytes;
    size_t card = 0;  // the card's position in the document
};

struct picture_export_result {
    std::vector<picture_file> files;
    // objects and pictures that give no file (an OLE object without a
    // picture, a kind of bitmap that is not decoded)
    size_t objects_skipped = 0;
    // pictures written as far as their broken bits reach
    size_t pictures_damaged = 0;
};

// taken(name) tells whether a name is already used in the folder (compared
// without case, as some file systems do); the names given out are added to
// what it is asked about.
picture_export_result picture_export(const cardfile_document& document, uint16_t code_page,
                                     const std::function<bool(const std::string&)>& taken);
// A file name's stem from a card's title: characters that some file system
// refuses or treats specially become '_', leading and trailing blanks and
// dots go, reserved device names get a '_' in front, and it is cut to 60
// bytes (never inside a character); "card" when nothing is left.
std::string safe_file_stem(const std::string& utf8_title);
