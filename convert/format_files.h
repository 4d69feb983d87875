// The formats' work on files, without any dialog: the desktop's Convert
// commands, the viewer's Import and Export and tavrin-cli all call this.
// Every failure comes back with its reason for the caller to tell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bytes/cardfile_code_page.h"
#include "cards/cardfile_document.h"
#include "convert/csv_format.h"
#include "convert/html_format.h"
#include "convert/json_format.h"
#include "convert/picture_export.h"
#include "convert/vcard_format.h"

enum class export_format : uint8_t { csv, vcard, json, html, pictures };
enum class import_format : uint8_t { csv, vcard, json };

// The name the user knows a format by, and the extension of its files.
const char* export_format_name(export_format format);
const char* export_format_extension(export_format format);  // "" for pictures, which go into a folder

// Larger than any text file of cards anyone keeps; a larger input is refused
// rather than read into memory.
constexpr uint64_t FORMAT_MAX_INPUT_BYTES = uint64_t(256) << 20;

// The whole file; false with the reason ("No such file or directory",
// "larger than 256 MB").
bool read_format_file(const std::string& path, std::string* bytes, std::string* reason);
// Writes beside path and renames into place once whole; false with the
// reason, path then as it was.
bool write_format_file(const std::string& path, const std::string& bytes, std::string* reason);
// A Cardfile as a document; false with the reason the viewer gives.
bool load_format_document(const std::string& path, cardfile_document* document, std::string* reason);

struct export_options {
    csv_write_options csv;
    vcard_write_options vcard;
    uint16_t code_page = CARDFILE_CODE_PAGE();  // the program's, when the options are made
    std::string page_title;                     // HTML: the page's title; the Cardfile's name when empty
};

// The cards of several Cardfiles as one: their cards in turn, in the first
// one's kind. Only CSV, vCard and HTML take more than one.
cardfile_document joined_documents(const std::vector<cardfile_document>& documents);

// The file of the format for a document (not for pictures).
std::string export_bytes(export_format format, const cardfile_document& document, const export_options& options);

struct picture_files_result {
    std::vector<std::string> written;  // paths
    size_t pictures = 0;               // cards whose picture gave a file; a metafile gives two
    size_t objects_skipped = 0;
    size_t pictures_damaged = 0;  // written as far as their broken bits reach
};
// Each card's picture into folder (made when missing). A file already there
// is never replaced: the picture takes the next free name. False with the
// reason when the folder or a file cannot be written.
bool export_picture_files(const cardfile_document& document, const std::string& folder, uint16_t code_page,
                          picture_files_result* result, std::string* reason);
// What an export of pictures says it did: "2 pictures written to FOLDER as
// 3 files; 1 object without a picture that can be written; 1 picture
// damaged, written as far as its bits reach".
std::string pictures_written_text(const picture_files_result& result, const std::string& folder);

struct import_options {
    csv_read_options csv;
    bool csv_header_given = false;  // csv.header was chosen; otherwise the first row is guessed
    vcard_read_options vcard;
};

// The cards of a CSV or vCard file, made to the Cardfile's limits.
bool import_cards(import_format format, const std::string& path, const import_options& options,
                  std::vector<imported_card>* cards, import_tally* tally, std::string* reason);
// The Cardfile of a JSON document.
bool import_json_document(const std::string& path, cardfile_document* document, json_import_result* result,
                          std::string* reason);
// A document's cards as cards of the card list, whose files are MGC: title,
// text and MGC picture as they are, an RRG object's picture in black and
// white (counted as made so); an object with no picture that can be drawn
// is counted as a picture not kept.
std::vector<imported_card> document_cards_for_mgc(const cardfile_document& document, import_tally* tally);
