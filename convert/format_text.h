// Card texts between the Cardfile's code page and the Unicode of today's
// formats, and the limits that every card coming in from such a format is
// fitted to, with what was cut or replaced counted so that it can be said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The code page that Cardfiles are taken to be in unless told otherwise.
constexpr uint16_t DEFAULT_CODE_PAGE = 1252;

// Whether the formats can turn that code page's bytes into characters and
// back: every page that bytes/code_pages.h holds.
bool format_code_page_known(uint16_t code_page);

// UTF-8 of bytes in the code page; every byte has a character, so nothing is
// lost on the way out.
std::string utf8_from_code_page(std::string_view bytes, uint16_t code_page);
// Bytes in the code page of UTF-8 text. A character the page cannot hold,
// and each malformed piece of UTF-8, becomes '?' and is added to *replaced.
std::string code_page_from_utf8(std::string_view utf8, uint16_t code_page, size_t* replaced);
// UTF-8 text with each malformed piece as U+FFFD, added to *replaced.
std::string well_formed_utf8(std::string_view text, size_t* replaced);

// What fitting cards into a Cardfile cost, for the message that says so.
struct import_tally {
    size_t cards = 0;       // cards made
    size_t titles_cut = 0;  // index lines longer than 40 characters
    size_t title_chars_cut = 0;
    size_t texts_cut = 0;  // texts longer than 440 bytes
    size_t text_bytes_cut = 0;
    size_t replaced = 0;          // characters the code page cannot hold, and malformed bytes
    size_t pictures_dropped = 0;  // pictures a card of the Cardfile cannot hold
    std::string picture_problem;  // why the first of them was not kept, for a caller that says more
    size_t pictures_made_mono =
        0;  // pictures with colour, grey or transparency put on MGC cards, which hold black and white
    size_t pictures_made_smaller = 0;  // pictures larger than a card, made smaller to fit it
    size_t entries_skipped = 0;        // rows or contacts that gave no card (a header row is not one)
};

// Index lines and texts of a card made from another format.
constexpr size_t IMPORT_TITLE_CHARS = 40;
constexpr size_t IMPORT_TEXT_BYTES = 440;

// Cuts title and text, already in the code page, to the Cardfile's limits,
// a text never between the CR and LF of one line break, and counts the cuts.
void fit_card(std::string* title, std::string* text, import_tally* tally);
// Line breaks of any kind (CR LF, LF, CR) as the CR LF of a card.
std::string card_line_breaks(std::string_view text);
// One sentence that says what the tally counts, or "" when nothing was
// cut, replaced or skipped: "2 index lines cut to 40 characters (5 characters), ...".
std::string tally_text(const import_tally& tally);
// The same, and why the first picture not kept was not, for a report with
// room for it: "...; 1 picture not kept; the first picture not kept: a link
// to a picture elsewhere, which is not fetched".
std::string tally_report(const import_tally& tally);
