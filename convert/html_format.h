// The cards of a Cardfile as one HTML page in UTF-8, each drawn as an index
// card (title, rule, text, picture at its place on the card), for reading in
// a browser and printing, one card never split over two pages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bytes/cardfile_code_page.h"
#include "cards/cardfile_document.h"
#include "convert/format_text.h"

struct html_write_options {
    std::string page_title;                     // UTF-8; the file's name, usually
    uint16_t code_page = CARDFILE_CODE_PAGE();  // the program's, when the options are made
};

std::string html_export(const cardfile_document& document, const html_write_options& options);
// Text with &, <, >, " and ' written as character references.
std::string html_escape(std::string_view utf8);
