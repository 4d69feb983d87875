// A Cardfile as one JSON document and back, losslessly: the titles and texts
// as Unicode for people and programs, and every byte of the file in base64,
// so that the document rebuilds exactly the file it came from. The schema is
// set out in the README.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bytes/cardfile_code_page.h"
#include "cards/cardfile_document.h"
#include "convert/format_cards.h"

struct json_write_options {
    uint16_t code_page = CARDFILE_CODE_PAGE();  // the program's, when the options are made
};

std::string json_export(const cardfile_document& document, const json_write_options& options);

struct json_import_result {
    bool ok = false;
    std::string error;        // why not, when not ok
    size_t cards_edited = 0;  // cards whose Unicode no longer matched their bytes, and won
    import_tally tally;       // what fitting the edited cards cost
};

// Rebuilds the Cardfile of a document that json_export wrote (or one written
// by hand in the same schema) into *document. A card whose title or text no
// longer matches its bytes takes the Unicode, fitted to the Cardfile's
// limits; a card without bytes is made from its title and text.
json_import_result json_import(std::string_view text, cardfile_document* document);
