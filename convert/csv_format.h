// Comma-separated values (RFC 4180) both ways: the cards of a Cardfile out
// to a spreadsheet, and the rows of a spreadsheet in as cards.
//
// Out, a field is quoted when it holds the separator, a quote, a line break
// or leading or trailing blanks; quotes inside are doubled; line breaks in a
// text stay in its field; records end in CR LF. A field that starts with
// '=', '+', '-', '@', a tab or a carriage return (or with apostrophes and
// then one of them) gets an apostrophe in front, so that a spreadsheet shows
// it as text instead of running it as a formula; reading takes that one
// apostrophe off again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/cardfile_code_page.h"
#include "cards/cardfile_document.h"
#include "convert/format_cards.h"

struct csv_write_options {
    char separator = ',';                       // ',', ';' or '\t'
    bool utf8 = true;                           // false: the code page's bytes as the Cardfile holds them
    bool bom = false;                           // a UTF-8 byte-order mark in front
    bool lines_as_columns = false;              // the title and each line of the text in a column of its own
    bool header = true;                         // a first row of column names
    uint16_t code_page = CARDFILE_CODE_PAGE();  // the program's, when the options are made
};

std::string csv_export(const cardfile_document& document, const csv_write_options& options);
// The field as written, guarded and quoted where needed.
std::string csv_field(std::string_view text, char separator);

struct csv_read_options {
    char separator = 0;  // 0: the one of ',', ';' and tab that the first record holds most of
    text_encoding encoding = text_encoding::automatic;
    uint16_t code_page = CARDFILE_CODE_PAGE();  // the program's, when the options are made
    bool header = false;                        // the first row names the columns and gives no card
    size_t title_column = 0;                    // counted from 0
    // The columns whose cells become the lines of the text, in this order;
    // empty: every column after the title column. Empty cells give no line.
    std::vector<size_t> text_columns;
};

struct csv_table {
    std::vector<std::vector<std::string>> rows;  // cells in UTF-8
    char separator = ',';
    bool utf8 = false;                // the bytes were read as UTF-8
    bool unterminated_quote = false;  // the file ended inside a quoted field
    size_t replaced = 0;              // malformed UTF-8 replaced by U+FFFD
};

// The rows of a CSV file; lines end in CR LF, LF or CR.
csv_table csv_parse(std::string_view bytes, const csv_read_options& options);
// Whether the first row looks like column names: every cell of it a short
// text without digits, and some later row different in that respect.
bool csv_header_guess(const csv_table& table);
// The cards of the rows, by the options; counts go into *tally.
std::vector<imported_card> csv_cards(const csv_table& table, const csv_read_options& options, import_tally* tally);
