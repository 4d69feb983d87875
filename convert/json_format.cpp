/*
 * Writes each card twice into JSON, once readable and once as base64 of its bytes, and reads such
 * JSON back. json_export checks whether the cards still stand in the document's bytes where their
 * entries say, and chooses offsets, file size and filler by that. json_import builds a file image
 * from the base64 parts, at the old offsets if they fit together and laid out anew if not, loads
 * it, and only then applies titles and texts that differ. Both sides must split a card alike:
 * index entry, object, two length bytes, text.
 */
#include "convert/json_format.h"

#include <algorithm>
#include <map>
#include <vector>

#include "bytes/little_endian.h"
#include "cards/card_pixels.h"
#include "cards/cardfile_layout.h"
#include "convert/base64.h"
#include "convert/json_value.h"
#include "convert/picture_png.h"

namespace {

constexpr const char* FORMAT_NAME = "tavrin-cardfile";

// Neither helper checks bounds, so the caller must know that four bytes stand at the offset;
// json_import compares the entry's size before it gets here.
uint32_t u32_at(const std::string& s, size_t at) { return le32(s.data() + at); }
void put_u32(std::string& s, size_t at, uint32_t v) { put_le32(s.data() + at, v); }

const char* kind_name(cardfile_kind kind) {
    return kind == cardfile_kind::rrg ? "RRG" : kind == cardfile_kind::dko ? "DKO" : "MGC";
}

const char* format_name(card_picture_place::picture_format f) {
    using format = card_picture_place::picture_format;
    switch (f) {
    case format::mgc_bitmap: return "monochrome bitmap";
    case format::bitmap: return "bitmap";
    case format::dib: return "dib";
    case format::metafile: return "metafile";
    case format::other: return "other";
    case format::none: break;
    }
    return "none";
}

std::string number(int64_t n) { return std::to_string(n); }

// The picture or object of a card, or "null".
std::string picture_json(cardfile_kind kind, const document_card& card) {
    card_picture_place place;
    if (!card_picture_of(kind, reinterpret_cast<const uint8_t*>(card.object.data()), card.object.size(), &place))
        return "null";
    // Everything in this object is for the reader of the JSON: json_import does not look at
    // "picture" and takes the object from "bytes" alone.
    std::string out = "{\"format\": " + json_string(format_name(place.format));
    // The kind of an RRG object is taken from its last two bytes, low byte first: 02 00 gives 2,
    // "static".
    if (kind == cardfile_kind::rrg && card.object.size() >= 2) {
        const unsigned object_kind = static_cast<unsigned char>(card.object[card.object.size() - 2]) |
                                     static_cast<unsigned char>(card.object[card.object.size() - 1]) << 8;
        out += ", \"object\": ";
        out += json_string(object_kind == 0   ? "embedded"
                           : object_kind == 1 ? "linked"
                           : object_kind == 2 ? "static"
                                              : "unknown");
        out += ", \"class\": " + json_string(utf8_from_code_page(place.class_name, DEFAULT_CODE_PAGE));
    }
    out += ", \"left\": " + number(place.left) + ", \"top\": " + number(place.top) +
           ", \"right\": " + number(place.right) + ", \"bottom\": " + number(place.bottom) +
           ", \"width\": " + number(place.width) + ", \"height\": " + number(place.height);
    // An empty result means there is no PNG to show, and the member is left out rather than
    // written empty.
    const std::string png = card_picture_png(card.object, place);
    if (!png.empty()) out += ", \"png\": \"" + base64_encode(png) + "\"";
    // A metafile's record starts with its mapping mode, extents and a handle.
    if (place.format == card_picture_place::picture_format::metafile && place.data_size > 8 &&
        place.data_offset + place.data_size <= card.object.size())
        out += ", \"wmf\": \"" +
               base64_encode(std::string_view(card.object).substr(place.data_offset + 8, place.data_size - 8)) + "\"";
    return out + "}";
}

}  // namespace

std::string json_export(const cardfile_document& document, const json_write_options& options) {
    const cardfile_kind kind = document.kind();
    const std::string image = document.bytes();
    const size_t header_size = cardfile_header_size(kind), entry_size = cardfile_index_entry_size(kind);

    // Entries keep the offsets of their data blocks when the blocks stand
    // there in the file; otherwise (a document edited since it was read) the
    // offsets are those that the file would get written now.
    std::vector<std::string> entries;
    // The index has to fit in the image before entries are compared with it. One card that fails
    // the test ends the loop and gives all cards new offsets, so old and new ones are never mixed.
    bool in_place = image.size() >= header_size + document.size() * entry_size;
    for (size_t k = 0; k < document.size() && in_place; ++k) {
        const document_card& c = document.card(k);
        const uint64_t at = u32_at(c.entry, ENTRY_OFFSET_FIELD);
        // The data block as it stands in a file: object, text length in two bytes with the low one
        // first, text. A text of 300 bytes gets the length bytes 2C 01.
        const std::string block =
            c.object + std::string{static_cast<char>(c.text.size() & 0xFF), static_cast<char>(c.text.size() >> 8)} +
            c.text;
        // compare throws if its start lies past the end, hence the test of the offset before it. A
        // block that runs over the end of the image is compared with fewer bytes than it has and
        // so comes out unequal.
        in_place = at <= image.size() && image.compare(static_cast<size_t>(at), block.size(), block) == 0 &&
                   image.compare(header_size + k * entry_size, entry_size, c.entry) == 0;
    }
    // Marks the bytes of the image that belong to a data block. It stays empty when the cards are
    // not in place, and then the filler loop below has nothing to run over.
    std::vector<bool> covered(in_place ? image.size() : 0, false);
    uint64_t data = header_size + uint64_t(document.size()) * entry_size;
    for (size_t k = 0; k < document.size(); ++k) {
        const document_card& c = document.card(k);
        std::string entry = c.entry;
        const size_t block = c.object.size() + 2 + c.text.size();
        if (in_place) {
            const size_t at = u32_at(entry, ENTRY_OFFSET_FIELD);
            // The range lies within covered, because the check above found the whole block in the
            // image at this offset.
            std::fill(covered.begin() + static_cast<std::ptrdiff_t>(at),
                      covered.begin() + static_cast<std::ptrdiff_t>(at + block), true);
        } else {
            // New blocks follow the index without gaps. If the index ends at byte 109 and the
            // first card has an object of 2 bytes and a text of 10, its block takes 2 + 2 + 10 =
            // 14 bytes and the second card's starts at 123.
            put_u32(entry, ENTRY_OFFSET_FIELD, static_cast<uint32_t>(data));
        }
        data += block;
        entries.push_back(std::move(entry));
    }

    std::string out = "{\n";
    out += "  \"format\": " + json_string(FORMAT_NAME) + ",\n";
    out += "  \"version\": 1,\n";
    out += "  \"kind\": " + json_string(kind_name(kind)) + ",\n";
    out += "  \"code_page\": " + number(options.code_page) + ",\n";
    // The header goes out whole, so that fields without a member of their own come back too.
    out += "  \"header\": \"" + base64_encode(std::string_view(image).substr(0, header_size)) + "\",\n";
    // For the reader only: json_import gets this number back as part of "header".
    if (kind == cardfile_kind::rrg && image.size() >= 7)
        out += "  \"last_object_id\": " + number(u32_at(image, RRG_LAST_ID_FIELD)) + ",\n";
    // By now data has run past the last block, so it is the size of a file laid out anew. It has
    // to go with the offsets in entries.
    out += "  \"file_size\": " + number(int64_t(in_place ? image.size() : data)) + ",\n";
    out += "  \"cards\": [";
    for (size_t k = 0; k < document.size(); ++k) {
        const document_card& c = document.card(k);
        out += k ? ",\n    {" : "\n    {";
        out += "\"title\": " + json_string(utf8_from_code_page(document.title(k), options.code_page));
        out += ",\n     \"text\": " + json_string(utf8_from_code_page(c.text, options.code_page));
        out += ",\n     \"picture\": " + picture_json(kind, c);
        // Takes the entry from entries and not from the card, because only there do the offsets
        // match "file_size" and "filler".
        out += ",\n     \"bytes\": {\"entry\": \"" + base64_encode(entries[k]) + "\", \"object\": \"" +
               base64_encode(c.object) + "\", \"text\": \"" + base64_encode(c.text) + "\"}}";
    }
    out += document.size() ? "\n  ],\n" : "],\n";
    // Bytes of the file that belong to no card (gaps between data blocks,
    // bytes after the last), so that the file comes back whole.
    out += "  \"filler\": [";
    bool first = true;
    // Collects each unbroken run of uncovered bytes after the index into one item. If the index
    // ends at 109 and the first block starts at 112, the item has offset 109 and 3 bytes.
    for (size_t at = header_size + document.size() * entry_size; at < covered.size();) {
        if (covered[at]) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < covered.size() && !covered[end]) ++end;
        out += first ? "\n    " : ",\n    ";
        first = false;
        out += "{\"offset\": " + number(int64_t(at)) + ", \"bytes\": \"" +
               base64_encode(std::string_view(image).substr(at, end - at)) + "\"}";
        at = end;
    }
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

namespace {

// Reads a whole number from 0 to max and leaves *out alone on failure. The range is tested before
// the conversion, since converting a double that does not fit in uint64_t is undefined; converting
// back and comparing then turns away fractions such as 1.5.
bool get_number(const json_value& v, const char* name, uint64_t max, uint64_t* out) {
    const json_value* n = v.get(name);
    if (!n || !n->is(json_value::type::number) || n->number < 0 || n->number > double(max) ||
        n->number != double(uint64_t(n->number)))
        return false;
    *out = uint64_t(n->number);
    return true;
}

// Takes the null that json_value::get returns for an absent member, so callers can pass its result
// straight in and get false.
bool get_bytes(const json_value* v, std::string* out) {
    return v && v->is(json_value::type::string) && base64_decode(v->string, out);
}

// Larger than any Cardfile of 1,260 cards with pictures; the document refuses more.
constexpr uint64_t MAX_FILE_BYTES = uint64_t(512) << 20;

}  // namespace

// Everything is built in local variables and moved into *document at the very end, so a failed
// import leaves the caller's document as it was.
json_import_result json_import(std::string_view text, cardfile_document* document) {
    json_import_result result;
    auto fail = [&](std::string why) {
        result.error = std::move(why);
        return result;
    };
    json_value root;
    std::string error;
    if (!json_parse(text, &root, &error)) return fail("not JSON: " + error);
    const json_value* format = root.get("format");
    if (!root.is(json_value::type::object) || !format || format->string != FORMAT_NAME)
        return fail(std::string("not a Cardfile in JSON (\"format\" is not \"") + FORMAT_NAME + "\")");
    const json_value* kind_value = root.get("kind");
    cardfile_kind kind = cardfile_kind::mgc;
    if (kind_value && kind_value->string == "RRG")
        kind = cardfile_kind::rrg;
    else if (!kind_value || kind_value->string != "MGC")
        return fail("\"kind\" is neither \"MGC\" nor \"RRG\"");
    uint64_t code_page = DEFAULT_CODE_PAGE;
    // An absent code page means the default, but one that is present and unusable is an error:
    // with the wrong page, unedited texts would not match their bytes below and would count as
    // edited.
    if (root.get("code_page") && !get_number(root, "code_page", 65535, &code_page))
        return fail("\"code_page\" is no code page");
    if (!format_code_page_known(static_cast<uint16_t>(code_page)))
        return fail("code page " + std::to_string(code_page) + " is not known");
    const uint16_t page = static_cast<uint16_t>(code_page);
    const json_value* cards = root.get("cards");
    if (!cards || !cards->is(json_value::type::array)) return fail("\"cards\" is not an array");
    // The count has two bytes in the header, so 65,535 is the most it can say.
    if (cards->items.size() > 0xFFFF) return fail("more cards than a Cardfile can count");

    const size_t header_size = cardfile_header_size(kind), entry_size = cardfile_index_entry_size(kind);
    std::string header;
    if (root.get("header")) {
        if (!get_bytes(root.get("header"), &header) || header.size() != header_size)
            return fail("\"header\" is not the header of that kind");
    } else {
        // JSON written by hand may leave the header out; it then gets zeros behind the signature.
        header.assign(header_size, '\0');
        header.replace(0, 3, kind == cardfile_kind::rrg ? "RRG" : "MGC");
    }
    if (header.compare(0, 3, kind == cardfile_kind::rrg ? "RRG" : "MGC") != 0)
        return fail("\"header\" does not start with the kind's signature");
    // The length of the array overrides the count in "header", so cards can be added to or taken
    // out of the JSON without touching the header. For 300 cards the bytes are 2C 01.
    header[cardfile_count_offset(kind)] = static_cast<char>(cards->items.size() & 0xFF);
    header[cardfile_count_offset(kind) + 1] = static_cast<char>(cards->items.size() >> 8);

    // Each card's three parts: as the bytes say, or new from its Unicode.
    struct part {
        std::string entry, object, text;
        // Remembered for the last loop: without bytes there is nothing to compare with, so a title
        // or text given there is applied.
        bool from_bytes;
    };
    std::vector<part> parts;
    // The old layout is tried only if the JSON states a file size and all cards have bytes. One
    // card without them turns this off, and "file_size" and "filler" are then not read.
    bool exact = root.get("file_size") != nullptr;
    for (size_t k = 0; k < cards->items.size(); ++k) {
        const json_value& c = cards->items[k];
        const std::string where = "card " + std::to_string(k + 1) + ": ";
        if (!c.is(json_value::type::object)) return fail(where + "not an object");
        const json_value* bytes = c.get("bytes");
        part p;
        p.from_bytes = bytes && bytes->is(json_value::type::object);
        if (p.from_bytes) {
            if (!get_bytes(bytes->get("entry"), &p.entry) || p.entry.size() != entry_size)
                return fail(where + "\"entry\" is not an index entry");
            if (!get_bytes(bytes->get("object"), &p.object)) return fail(where + "\"object\" is not base64");
            if (!get_bytes(bytes->get("text"), &p.text) || p.text.size() > 0xFFFF)
                return fail(where + "\"text\" is not base64 of a text");
            // The object must fill its bytes exactly. The text length follows it directly in the
            // file, so a byte too many or too few would have the length read from the wrong place.
            if (card_object_size(kind, reinterpret_cast<const uint8_t*>(p.object.data()), p.object.size()) !=
                int64_t(p.object.size()))
                return fail(where + "\"object\" is not a picture or object of that kind");
        } else {
            // A card without bytes goes into the image as an empty one, with a zeroed entry, two
            // zero bytes as its object and no text; the last loop fills in what the JSON gives.
            p.entry.assign(entry_size, '\0');
            p.object.assign(2, '\0');
            exact = false;
        }
        parts.push_back(std::move(p));
    }

    // The file: where every card's bytes came with their offsets and the
    // filler, each byte where it stood; otherwise the blocks after the index
    // in its order.
    std::string image;
    if (exact) {
        uint64_t size = 0;
        if (!get_number(root, "file_size", MAX_FILE_BYTES, &size) || size < header_size + parts.size() * entry_size)
            return fail("\"file_size\" is too small for its cards");
        image.assign(static_cast<size_t>(size), '\0');
        std::vector<bool> placed(image.size(), false);
        // Copies bytes into the image, and returns false if they would run past its end or
        // contradict a byte already placed. Overlap with equal bytes is accepted, so two entries
        // may point at one shared block. The offset is tested first because image.size() - at
        // would wrap around for a larger one.
        auto place = [&](uint64_t at, const std::string& bytes) {
            if (at > image.size() || bytes.size() > image.size() - at) return false;
            for (size_t i = 0; i < bytes.size(); ++i) {
                const size_t p = static_cast<size_t>(at) + i;
                if (placed[p] && image[p] != bytes[i]) return false;
                image[p] = bytes[i];
                placed[p] = true;
            }
            return true;
        };
        // Cannot fail: the size was checked to hold header and index, and nothing has been placed
        // yet.
        place(0, header);
        for (size_t k = 0; k < parts.size() && exact; ++k) {
            const part& p = parts[k];
            const std::string length{static_cast<char>(p.text.size() & 0xFF), static_cast<char>(p.text.size() >> 8)};
            // A false result here is no error for the caller; it only gives up the old layout.
            exact = place(header_size + k * entry_size, p.entry) &&
                    place(u32_at(p.entry, ENTRY_OFFSET_FIELD), p.object + length + p.text);
        }
        const json_value* filler = root.get("filler");
        if (filler && filler->is(json_value::type::array))
            for (const json_value& f : filler->items) {
                // A filler item that is malformed or does not fit also leads to the new layout.
                // Bytes that neither a card nor a filler item covers stay zero.
                uint64_t at = 0;
                std::string bytes;
                if (!get_number(f, "offset", MAX_FILE_BYTES, &at) || !get_bytes(f.get("bytes"), &bytes) ||
                    !place(at, bytes))
                    exact = false;
            }
        // Blocks that overlap one another differently, or offsets past the
        // file, cannot be the file they came from: lay it out anew.
    }
    if (!exact) {
        // Starts over from the header and drops whatever was placed before, the filler included.
        // The index is written in full first, while data runs ahead to give each block its offset,
        // and then the blocks follow in the same order.
        image = header;
        uint64_t data = header_size + uint64_t(parts.size()) * entry_size;
        for (part& p : parts) {
            put_u32(p.entry, ENTRY_OFFSET_FIELD, static_cast<uint32_t>(data));
            image += p.entry;
            data += p.object.size() + 2 + p.text.size();
        }
        // The sum is kept in 64 bits, so it does not wrap. Offsets were cut to 32 bits above, but
        // a total within this limit of 512 MiB means that each of them fitted.
        if (data > MAX_FILE_BYTES) return fail("the cards are larger than a Cardfile can hold");
        for (const part& p : parts) {
            image += p.object;
            image.push_back(static_cast<char>(p.text.size() & 0xFF));
            image.push_back(static_cast<char>(p.text.size() >> 8));
            image += p.text;
        }
    }
    // Loading the image puts it through the document's own reading of a file, and gives the titles
    // and texts that the JSON is compared with below.
    cardfile_document rebuilt(kind);
    if (rebuilt.load_bytes(std::move(image)) != document_load::loaded) return fail("the bytes do not make a Cardfile");

    // Where the Unicode was edited, or a card came without bytes, it wins.
    for (size_t k = 0; k < parts.size(); ++k) {
        const json_value& c = cards->items[k];
        const json_value* title = c.get("title");
        const json_value* body = c.get("text");
        // The bytes are decoded just as json_export did it, so a title nobody touched compares
        // equal and its bytes stay as they are, even where decoding and encoding again would give
        // others.
        const bool title_edited =
            title && title->is(json_value::type::string) &&
            (!parts[k].from_bytes || title->string != utf8_from_code_page(rebuilt.title(k), page));
        const bool text_edited = body && body->is(json_value::type::string) &&
                                 (!parts[k].from_bytes || body->string != utf8_from_code_page(rebuilt.text(k), page));
        if (!title_edited && !text_edited) continue;
        ++result.cards_edited;
        std::string new_title =
            title_edited ? code_page_from_utf8(title->string, page, &result.tally.replaced) : rebuilt.title(k);
        std::string new_text = text_edited
                                   ? card_line_breaks(code_page_from_utf8(body->string, page, &result.tally.replaced))
                                   : rebuilt.text(k);
        // Only what was edited is fitted: an untouched long text stays whole.
        std::string unused;
        // Whichever part was not edited is replaced by an empty dummy, so it is neither shortened
        // nor counted in the tally.
        fit_card(title_edited ? &new_title : &unused, text_edited ? &new_text : &unused, &result.tally);
        // Works on a copy that still has its object and the rest of its entry, so an edit of the
        // text does not lose the picture.
        document_card card = rebuilt.card(k);
        if (title_edited) rebuilt.write_title(card, new_title);
        card.text = new_text;
        rebuilt.replace_card(k, std::move(card));
    }
    *document = std::move(rebuilt);
    result.ok = true;
    return result;
}
