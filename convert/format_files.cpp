/*
 * Moves cards between files on disk and documents in memory, leaving the parsing and building of
 * each format to other modules. An export either turns a document into one byte string, which
 * write_format_file can store, or puts picture files one by one into a folder. CSV, vCard and JSON
 * imports read the whole file through read_format_file, with its size limit, before the format's
 * parser sees a byte. Functions that can fail return false and leave the words for the user in
 * *reason, while losses and changes to cards are added to a tally or result that the caller owns.
 */
#include "convert/format_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include "bytes/count_text.h"
#include "cards/byte_stream.h"
#include "cards/card_bitmap.h"
#include "convert/picture_png.h"

const char* export_format_name(export_format format) {
    switch (format) {
    case export_format::csv: return "CSV";
    case export_format::vcard: return "vCard";
    case export_format::json: return "JSON";
    case export_format::html: return "HTML";
    case export_format::pictures: return "pictures";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new format lacks a name.
    return "";
}

const char* export_format_extension(export_format format) {
    switch (format) {
    case export_format::csv: return ".csv";
    case export_format::vcard: return ".vcf";
    case export_format::json: return ".json";
    case export_format::html: return ".html";
    case export_format::pictures: return "";
    }
    return "";
}

namespace {

// Finds the reason after an open has failed by looking at the path again, not by trusting the
// errno left behind. A missing path gives stat's own error, a folder EISDIR, a pipe or device the
// fixed words; a regular file that still would not open is put down to permissions.
std::string open_reason(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode)) return "Not a regular file";
    return std::strerror(EACCES);
}

std::string base_name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool read_format_file(const std::string& path, std::string* bytes, std::string* reason) {
    struct stat st {};
    // Refuses a large regular file before any of it is read. A path that stat cannot judge, or
    // that is no regular file, goes on to the open, and the loop below applies the same limit to
    // what really arrives.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) > FORMAT_MAX_INPUT_BYTES) {
        *reason = "larger than 256 MB, more than any file of cards";
        return false;
    }
    std::unique_ptr<byte_stream> in = open_byte_stream(path.c_str(), BYTE_STREAM_READ);
    if (!in) {
        *reason = open_reason(path);
        return false;
    }
    bytes->clear();
    char chunk[65536];
    for (;;) {
        const size_t got = in->read(chunk, sizeof chunk);
        // Tested before the append, so *bytes never grows past the limit; exactly 256 MB still
        // passes. On this refusal *bytes keeps the part already read, so callers must go by the
        // return value.
        if (bytes->size() + got > FORMAT_MAX_INPUT_BYTES) {
            *reason = "larger than 256 MB, more than any file of cards";
            return false;
        }
        bytes->append(chunk, got);
        // A short read ends the file. A file of exactly 65536 bytes therefore takes a second read,
        // which gives 0 and adds nothing.
        if (got < sizeof chunk) break;
    }
    in->commit();
    return true;
}

bool write_format_file(const std::string& path, const std::string& bytes, std::string* reason) {
    std::unique_ptr<byte_stream> out = open_byte_stream(path.c_str(), BYTE_STREAM_WRITE);
    if (!out) {
        const int error = errno;
        *reason = error ? std::strerror(error) : "cannot be written";
        return false;
    }
    if (out->write(bytes.data(), bytes.size()) != bytes.size()) {
        // Saved before discard, whose own work could change errno. An errno of 0 gets the general
        // words, as strerror(0) would describe a success.
        const int error = errno;
        out->discard();
        *reason = error ? std::strerror(error) : "cannot be written";
        return false;
    }
    // The write counts as done only once commit succeeds, so a failure here is reported like a
    // failed write.
    if (!out->commit()) {
        *reason = errno ? std::strerror(errno) : "cannot be written";
        return false;
    }
    return true;
}

bool load_format_document(const std::string& path, cardfile_document* document, std::string* reason) {
    switch (document->load(path.c_str())) {
    case document_load::loaded: return true;
    case document_load::cannot_open: *reason = open_reason(path); break;
    case document_load::not_a_cardfile: *reason = "not a Cardfile"; break;
    case document_load::unreadable_kind:
        *reason = std::string("a ") + cardfile_kind_name(document->kind_seen()) + ", which is not read";
        break;
    case document_load::damaged: *reason = "damaged: a length, offset or object runs past the end of the file"; break;
    case document_load::too_large: *reason = "larger than a Cardfile can be"; break;
    }
    return false;
}

// A single document comes back as a plain copy, and an empty list gives an MGC document without
// cards. Otherwise cards are appended in order: with files of 3 and 2 cards, the second file's
// first card lands at index 3.
cardfile_document joined_documents(const std::vector<cardfile_document>& documents) {
    if (documents.size() == 1) return documents[0];
    cardfile_document joined(documents.empty() ? cardfile_kind::mgc : documents[0].kind());
    for (const cardfile_document& d : documents)
        for (size_t k = 0; k < d.size(); ++k) {
            // A card from a file of another kind keeps its title and text;
            // its picture or object belongs to a layout the joined file has not.
            document_card card = d.card(k);
            // The entry is blanked at the size the joined kind uses, which wipes the title, so the
            // title is read from the source document and written again. The object becomes two
            // zero bytes, which document_cards_for_mgc takes as no object.
            if (d.kind() != joined.kind()) {
                card.entry.assign(cardfile_index_entry_size(joined.kind()), '\0');
                joined.write_title(card, d.title(k));
                card.object.assign(2, '\0');
            }
            joined.insert_card(joined.size(), std::move(card));
        }
    return joined;
}

std::string export_bytes(export_format format, const cardfile_document& document, const export_options& options) {
    switch (format) {
    case export_format::csv: {
        // Works on a copy because options is const; options.code_page replaces whatever code page
        // the CSV options carry, and the vCard case does the same.
        csv_write_options o = options.csv;
        o.code_page = options.code_page;
        return csv_export(document, o);
    }
    case export_format::vcard: {
        vcard_write_options o = options.vcard;
        o.code_page = options.code_page;
        return vcard_export(document, o);
    }
    case export_format::json: return json_export(document, {options.code_page});
    case export_format::html: return html_export(document, {options.page_title, options.code_page});
    case export_format::pictures: break;
    }
    // Pictures end here with an empty string, since they are several files and go through
    // export_picture_files.
    return {};
}

bool export_picture_files(const cardfile_document& document, const std::string& folder, uint16_t code_page,
                          picture_files_result* result, std::string* reason) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) {
        // The folder and any folders above it that are missing, as mkdir -p.
        for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
            // Each turn makes one folder more: for "a/b/c" the parts are "a", "a/b" and, once no
            // slash is left, the whole path. The search starts at index 1 so that a leading slash
            // does not give an empty part. EEXIST is passed over because upper folders may already
            // be there.
            const std::string part = folder.substr(0, slash);
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
                *reason = std::strerror(errno);
                return false;
            }
            // Must come before the loop's step: npos + 1 wraps to 0 and the walk would start over.
            if (slash == std::string::npos) break;
        }
    } else if (!S_ISDIR(st.st_mode)) {
        *reason = std::strerror(ENOTDIR);
        return false;
    }
    // Tells picture_export which names are in use. lstat looks at a link itself, so a link that
    // points nowhere also counts as taken. The names are settled before the first file is written,
    // so this cannot see the other pictures of the same export.
    const auto taken = [&](const std::string& name) {
        struct stat s {};
        return lstat((folder + "/" + name).c_str(), &s) == 0;
    };
    const picture_export_result pictures = picture_export(document, code_page, taken);
    // Added, not assigned, so a result used for several calls holds their totals.
    result->objects_skipped += pictures.objects_skipped;
    result->pictures_damaged += pictures.pictures_damaged;
    std::set<size_t> cards;
    for (const picture_file& file : pictures.files) {
        const std::string path = folder + "/" + file.name;
        std::string why;
        // The first failure stops the export. Files already written stay in the folder and are
        // listed in result->written.
        if (!write_format_file(path, file.bytes, &why)) {
            *reason = base_name(path) + ": " + why;
            return false;
        }
        result->written.push_back(path);
        // insert reports true only for a card's first file, so files of cards 0, 1 and 1 make
        // three paths but two pictures.
        if (cards.insert(file.card).second) ++result->pictures;
    }
    return true;
}

std::string pictures_written_text(const picture_files_result& result, const std::string& folder) {
    std::string text =
        count_text(static_cast<long long>(result.pictures), "picture", "pictures") + " written to " + folder;
    // The number of files is told only when it differs from the number of pictures, that is when
    // some card gave more than one.
    if (result.written.size() != result.pictures)
        text += " as " + count_text(static_cast<long long>(result.written.size()), "file", "files");
    if (result.objects_skipped)
        text += "; " + count_text(static_cast<long long>(result.objects_skipped), "object", "objects") +
                " without a picture that can be written";
    if (result.pictures_damaged)
        text += "; " + count_text(static_cast<long long>(result.pictures_damaged), "picture", "pictures") +
                " damaged, written as far as " + (result.pictures_damaged == 1 ? "its" : "their") + " bits reach";
    return text;
}

bool import_cards(import_format format, const std::string& path, const import_options& options,
                  std::vector<imported_card>* cards, import_tally* tally, std::string* reason) {
    std::string bytes;
    if (!read_format_file(path, &bytes, reason)) return false;
    if (format == import_format::csv) {
        csv_read_options o = options.csv;
        const csv_table table = csv_parse(bytes, o);
        // The guess needs the parsed rows, so it comes after csv_parse and before csv_cards, which
        // is given the final choice. A choice made by the caller is left alone.
        if (!options.csv_header_given) o.header = csv_header_guess(table);
        *cards = csv_cards(table, o, tally);
        return true;
    }
    if (format == import_format::vcard) {
        *cards = vcard_import(bytes, options.vcard, tally);
        // An empty list alone is no failure: a file that has the marker but gave no card still
        // succeeds. Only when the marker is absent too is the file refused as no vCard.
        if (cards->empty() && bytes.find("BEGIN:VCARD") == std::string::npos &&
            bytes.find("begin:vcard") == std::string::npos) {
            *reason = "no vCard in the file (no BEGIN:VCARD)";
            return false;
        }
        return true;
    }
    *reason = "not a format of cards";
    return false;
}

bool import_json_document(const std::string& path, cardfile_document* document, json_import_result* result,
                          std::string* reason) {
    std::string bytes;
    // When the file cannot be read, *result is left as the caller passed it; the return value and
    // *reason tell of the failure.
    if (!read_format_file(path, &bytes, reason)) return false;
    *result = json_import(bytes, document);
    if (!result->ok) *reason = result->error;
    return result->ok;
}

std::vector<imported_card> document_cards_for_mgc(const cardfile_document& document, import_tally* tally) {
    std::vector<imported_card> cards;
    cards.reserve(document.size());
    for (size_t k = 0; k < document.size(); ++k) {
        const document_card& card = document.card(k);
        imported_card imported{document.title(k), document.text(k), {}};
        // An object made up of zero bytes alone, or of none, means a card without a picture; it is
        // passed over and not counted.
        if (card.object.find_first_not_of('\0') != std::string::npos) {
            if (document.kind() == cardfile_kind::mgc) {
                imported.object = card.object;
            } else {
                card_picture_place place;
                rgba_image pixels;
                // The order matters: card_picture_of fills in place, which card_picture_rgba needs
                // to draw the pixels. If either fails, imported.object stays empty and the card is
                // counted below as having lost its picture.
                if (card_picture_of(document.kind(), reinterpret_cast<const uint8_t*>(card.object.data()),
                                    card.object.size(), &place) &&
                    card_picture_rgba(card.object, place, &pixels))
                    imported.object = card_picture_object(cardfile_kind::mgc, pixels);
                if (imported.object.empty()) {
                    ++tally->pictures_dropped;
                    // Only the first problem is kept, even over several calls with one tally. Of
                    // three RRG objects with one that cannot be drawn, two are counted as made
                    // mono and one as dropped, and all three cards keep title and text.
                    if (tally->picture_problem.empty())
                        tally->picture_problem = "an object without a picture, which an MGC card cannot hold";
                } else {
                    ++tally->pictures_made_mono;
                }
            }
        }
        cards.push_back(std::move(imported));
    }
    return cards;
}
