/*
 * Turns cards into contacts and contacts back into cards, working on whole byte strings in memory.
 * On the way out, vcard_export converts each card to UTF-8, derives the name and contact details
 * from its lines, and passes content lines to put_line, which folds them. On the way in,
 * vcard_import joins folded lines with unfold, takes each apart with parse_line and gathers values
 * in one contact, which becomes a card only when END is reached. Both directions share
 * vcard_line_kind: export uses it to find details in the text, import to avoid adding a detail
 * that the note already shows.
 */
#include "convert/vcard_format.h"

#include <algorithm>
#include <cctype>

#include "cards/card_bitmap.h"
#include "cards/card_pixels.h"
#include "convert/base64.h"
#include "convert/picture_png.h"
#include "toolkit/image_decoding.h"

namespace {

// Keeps empty parts, so the result has at least one element even for empty text; parse_line relies
// on that when it reads head[0]. The separator must not be empty, or start would never advance and
// the loop would not end.
std::vector<std::string> split(std::string_view text, std::string_view by) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(by, start);
        if (end == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, end - start));
        start = end + by.size();
    }
}

// Strips blanks and tabs only; carriage returns and line feeds stay. A string of nothing but
// blanks gives an empty one, which callers use as their test for "no content".
std::string trim(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(" \t");
    return std::string(s.substr(a, b - a + 1));
}

// Changes ASCII letters only and ignores the locale, so the bytes of UTF-8 characters pass through
// unharmed.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Text values escape backslash, comma, semicolon and line breaks.
std::string escape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' || c == ',' || c == ';') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\r' || c == '\n') {
            // A CR LF pair is one line break: the line feed is skipped here so that it does not
            // produce a second \n. A lone CR or a lone LF also gives one.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// A content line folded after 75 bytes, each continuation starting with a
// blank; a break never falls inside a UTF-8 character.
void put_line(std::string* out, const std::string& line) {
    // Continuations carry 74 bytes because their leading blank counts towards the 75. A plain
    // ASCII line of 160 bytes goes out as 75, 74 and 11 bytes; one of exactly 75 is not folded.
    size_t at = 0, limit = 75;
    while (line.size() - at > limit) {
        // The cut is the first byte of the next piece. While that byte has the form 10xxxxxx it
        // lies inside a character, so the cut moves back to the character's lead byte and the
        // whole character goes to the next line.
        size_t cut = at + limit;
        while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out->append(line, at, cut - at);
        *out += "\r\n ";
        at = cut;
        limit = 74;
    }
    out->append(line, at, std::string::npos);
    *out += "\r\n";
}

// A UID of the card that stays the same on every export of the same card,
// so that an address book updates a contact instead of adding it again:
// a UUID of version 8 (RFC 9562) over FNV-1a hashes of its place and bytes.
std::string card_uid(size_t index, const std::string& title, const std::string& text) {
    // One pass of FNV-1a over place, title and text from the given starting value. Running it
    // twice from different starting values yields the 128 bits a UUID needs.
    auto fnv = [&](uint64_t h) {
        auto mix = [&h](unsigned char b) {
            h ^= b;
            h *= 0x100000001B3ull;
        };
        // The place is hashed too, so that two cards with the same title and text still get
        // different UIDs.
        for (int k = 0; k < 8; ++k) mix(static_cast<unsigned char>(index >> (8 * k)));
        for (char c : title) mix(static_cast<unsigned char>(c));
        // A zero byte marks where the title ends; without it, title "ab" with text "c" would hash
        // like title "a" with text "bc".
        mix(0);
        for (char c : text) mix(static_cast<unsigned char>(c));
        return h;
    };
    const uint64_t high = fnv(0xCBF29CE484222325ull), low = fnv(0x84222325CBF29CE4ull);
    uint8_t b[16];
    for (int k = 0; k < 8; ++k)
        b[k] = static_cast<uint8_t>(high >> (56 - 8 * k)), b[8 + k] = static_cast<uint8_t>(low >> (56 - 8 * k));
    // Overwrites the version and variant bits that a UUID reserves: the high half of byte 6
    // becomes 8 (0x3F turns into 0x8F) and the top two bits of byte 8 become 10 (0xFF turns into
    // 0xBF). The other 122 bits remain from the hashes.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x80);
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
    static const char hex[] = "0123456789abcdef";
    std::string out = "urn:uuid:";
    for (int k = 0; k < 16; ++k) {
        if (k == 4 || k == 6 || k == 8 || k == 10) out.push_back('-');
        out.push_back(hex[b[k] >> 4]);
        out.push_back(hex[b[k] & 15]);
    }
    return out;
}

// Digits are left out on purpose of the rule: "10:30" therefore has no label and keeps its colon,
// which in turn stops it from passing as a phone number. The cast is needed because std::isalpha
// must not be given a negative char.
bool is_label_char(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == ' ' || c == '.' || c == '-' || c == '(' || c == ')';
}

}  // namespace

// Removes an optional label, then tests for a web address, an e-mail address and a phone number in
// that order. "Tel: 555-1234" loses "Tel:", leaves seven digits and punctuation, and returns 'T'
// with "555-1234". *value is written only when the result is not 0, so callers must check the
// result first.
char vcard_line_kind(std::string_view line, std::string* value) {
    std::string v = trim(line);
    // A short label before a colon: "Tel:", "E-mail:", "Work phone:". A web
    // address has its own colon after the scheme, which is no label.
    const size_t colon = v.find(':');
    if (colon != std::string::npos && colon > 0 && colon <= 20 && v.compare(colon, 3, "://") != 0 &&
        std::all_of(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(colon), is_label_char))
        v = trim(std::string_view(v).substr(colon + 1));
    const std::string lower = [&] {
        std::string s = v;
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }();
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 ||
        (lower.rfind("www.", 0) == 0 && lower.size() > 6 && lower.find(' ') == std::string::npos)) {
        *value = v;
        return 'U';
    }
    const size_t at = v.find('@');
    // Exactly one @, not in front, with a dot somewhere after it that is not the last character,
    // and none of the listed separators. Since at is above 0, v is not empty when back() is
    // called.
    if (at != std::string::npos && at > 0 && v.find('@', at + 1) == std::string::npos &&
        v.find_first_of(" \t,;<>\"") == std::string::npos && v.find('.', at) != std::string::npos && v.back() != '.') {
        *value = v;
        return 'E';
    }
    size_t digits = 0;
    bool phone = !v.empty();
    for (char c : v) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            ++digits;
        else if (!(c == ' ' || c == '+' || c == '-' || c == '(' || c == ')' || c == '/' || c == '.'))
            phone = false;
    }
    // Five digits are the minimum, so a short number such as "1-2-3" is not taken for a phone
    // number.
    if (phone && digits >= 5) {
        *value = v;
        return 'T';
    }
    return 0;
}

std::string vcard_export(const cardfile_document& document, const vcard_write_options& options) {
    std::string out;
    // Any version other than 3 is written as 4.0.
    const bool v4 = options.version != 3;
    for (size_t k = 0; k < document.size(); ++k) {
        const std::string title = utf8_from_code_page(document.title(k), options.code_page);
        const std::string text = utf8_from_code_page(document.text(k), options.code_page);
        // split would give one empty line for empty text, hence the separate case. These lines
        // serve both as the fallback for the name and as the source of the contact details.
        const std::vector<std::string> lines = text.empty() ? std::vector<std::string>{} : split(text, "\r\n");
        std::string name = trim(title);
        if (name.empty())
            for (const std::string& line : lines)
                if (!trim(line).empty()) {
                    name = trim(line);
                    break;
                }
        // The number counts from 1: the card at index 2 becomes "Card 3".
        if (name.empty()) name = "Card " + std::to_string(k + 1);

        put_line(&out, "BEGIN:VCARD");
        put_line(&out, v4 ? "VERSION:4.0" : "VERSION:3.0");
        // Hashes the card's stored bytes, not the UTF-8 made from them, so the UID does not depend
        // on options.code_page.
        put_line(&out, "UID:" + card_uid(k, document.title(k), document.text(k)));
        put_line(&out, "FN:" + escape(name));
        const size_t comma = title.find(',');
        // Only a single comma with something on both sides is read as family and given name:
        // "Smith, Anna" gives N:Smith;Anna;;; while "Smith, Anna, Dr" goes whole into the family
        // part, its commas escaped. Either way N has its five components.
        if (comma != std::string::npos && trim(title.substr(0, comma)).size() && trim(title.substr(comma + 1)).size() &&
            title.find(',', comma + 1) == std::string::npos)
            put_line(&out,
                     "N:" + escape(trim(title.substr(0, comma))) + ";" + escape(trim(title.substr(comma + 1))) + ";;;");
        else
            put_line(&out, "N:" + escape(name) + ";;;;");
        for (const std::string& line : lines) {
            std::string value;
            switch (vcard_line_kind(line, &value)) {
            case 'T': put_line(&out, v4 ? "TEL;VALUE=text:" + escape(value) : "TEL:" + escape(value)); break;
            case 'E': put_line(&out, "EMAIL:" + escape(value)); break;
            // An address is written unescaped, since a backslash before a comma or semicolon would
            // become part of it.
            case 'U': put_line(&out, "URL:" + value); break;
            default: break;
            }
        }
        // The whole text goes out, including the lines already written as TEL, EMAIL or URL;
        // vcard_import drops such doubles again.
        if (!text.empty()) put_line(&out, "NOTE:" + escape(text));
        card_picture_place place;
        const document_card& card = document.card(k);
        if (card_picture_of(document.kind(), reinterpret_cast<const uint8_t*>(card.object.data()), card.object.size(),
                            &place)) {
            const std::string png = card_picture_png(card.object, place);
            // Version 4.0 takes the picture as a data: address, 3.0 as bare base64 marked by
            // ENCODING=b. An empty PNG leaves the contact without a PHOTO rather than with an
            // empty one.
            if (!png.empty())
                put_line(&out, v4 ? "PHOTO:data:image/png;base64," + base64_encode(png)
                                  : "PHOTO;ENCODING=b;TYPE=PNG:" + base64_encode(png));
        }
        put_line(&out, "END:VCARD");
    }
    return out;
}

namespace {

struct content_line {
    std::string name;                 // upper case, without its group
    std::vector<std::string> params;  // upper case "NAME=VALUE" or bare "VALUE"
    std::string value;                // raw, unescaped later
};

// Matches both ways of writing a parameter: the bare "BASE64" of 2.1, where the name is not looked
// at, and "ENCODING=BASE64", where the value may also be one of a comma-separated list or stand in
// quotes. Name and value must be given in upper case, because parse_line stores parameters that
// way.
bool has_param(const content_line& line, std::string_view name, std::string_view value) {
    for (const std::string& p : line.params) {
        const size_t eq = p.find('=');
        if (eq == std::string::npos) {
            if (p == value) return true;
            continue;
        }
        if (std::string_view(p).substr(0, eq) != name) continue;
        for (const std::string& v : split(std::string_view(p).substr(eq + 1), ","))
            if (trim(v) == value || trim(v) == "\"" + std::string(value) + "\"") return true;
    }
    return false;
}

// The first parameter of that name, with any quotes left on; empty when there is none, which is
// the same result as for an empty value.
std::string param_value(const content_line& line, std::string_view name) {
    for (const std::string& p : line.params)
        if (p.size() > name.size() && p.compare(0, name.size(), name) == 0 && p[name.size()] == '=')
            return p.substr(name.size() + 1);
    return {};
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decodes to raw bytes, not characters: "=41" gives 4 * 16 + 1 = 65, the letter A, and a character
// of several bytes takes several such groups. The charset must therefore be applied afterwards. An
// equals sign without two hex digits behind it stays as it is.
std::string quoted_printable(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '=' && i + 2 < s.size() + 0 && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// \n and \N become a line feed; any other escaped character stands for itself. A backslash at the
// very end has nothing to escape and is kept.
std::string unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 'n' || n == 'N' ? std::string("\n") : std::string(1, n);
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Components split at unescaped semicolons, each unescaped.
std::vector<std::string> components(std::string_view s) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            // The pair is copied with its backslash so that the semicolon in "a\;b;c" does not
            // split; unescaping follows once the parts are known and gives "a;b" and "c".
            // Unescaping first would lose that difference.
            parts.back().push_back(s[i]);
            parts.back().push_back(s[++i]);
        } else if (s[i] == ';') {
            parts.emplace_back();
        } else {
            parts.back().push_back(s[i]);
        }
    }
    for (std::string& p : parts) p = unescape(p);
    return parts;
}

// Logical lines: folded lines joined (a line break before a blank or tab),
// and in 2.1 quoted-printable values that end in '=' joined with the next.
std::vector<std::string> unfold(std::string_view bytes) {
    std::vector<std::string> physical;
    size_t start = 0;
    // Runs one step past the last byte so that a final line without a line break is stored too.
    // Input that ends in a break yields an extra empty line, which parse_line later rejects.
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\n' || bytes[i] == '\r') {
            physical.emplace_back(bytes.substr(start, i - start));
            if (i < bytes.size() && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    std::vector<std::string> logical;
    bool soft_break = false;
    for (std::string& line : physical) {
        // Tested before the fold rule, because after a soft break a leading blank belongs to the
        // value and must stay. The '=' that announced the break is removed before joining.
        if (!logical.empty() && soft_break) {
            logical.back().pop_back();
            logical.back() += line;
        } else if (!logical.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            logical.back() += line.substr(1);
        } else {
            logical.push_back(std::move(line));
        }
        // Looks at the joined line, not the piece just added, so the name and parameters are still
        // in view when a value runs over several soft breaks. The check of the head keeps base64
        // that ends in '=' padding from swallowing the next line.
        const std::string& last = logical.back();
        const std::string head = upper(last.substr(0, last.find(':')));
        soft_break = !last.empty() && last.back() == '=' && head.find("QUOTED-PRINTABLE") != std::string::npos;
    }
    return logical;
}

// Returns false for a line without a usable colon, which the import passes over. The value is left
// raw, since how to decode it depends on the parameters.
bool parse_line(const std::string& raw, content_line* line) {
    // The name and parameters end at the first colon outside double quotes.
    bool quoted = false;
    size_t colon = std::string::npos;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '"')
            quoted = !quoted;
        else if (raw[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos) return false;
    std::vector<std::string> head = split(std::string_view(raw).substr(0, colon), ";");
    std::string name = upper(trim(head[0]));
    // Drops a group prefix: "item1.TEL" becomes "TEL".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(0, dot + 1);
    line->name = name;
    line->params.clear();
    for (size_t i = 1; i < head.size(); ++i) line->params.push_back(upper(trim(head[i])));
    line->value = raw.substr(colon + 1);
    return true;
}

// What has been gathered since the last BEGIN:VCARD. The title, the order of the text and the fate
// of the photo are decided only at END, since properties may come in any order.
struct contact {
    std::string fn;
    std::vector<std::string> n;
    std::vector<std::string> details;  // TEL, EMAIL, URL, ADR lines in the order met
    std::string note;
    bool photo = false;         // a PHOTO was met
    std::string photo_bytes;    // the first one's image file
    std::string photo_problem;  // why it cannot be held, when it cannot
    size_t more_photos = 0;     // PHOTOs after the first, which a card has no room for
};

// Each %XX becomes one byte, so "%2F" gives 2 * 16 + 15 = 47, a slash; a percent sign without two
// hex digits behind it is kept.
std::string percent_decoded(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// The image file a PHOTO holds: inline in base64 (ENCODING=BASE64 of 2.1,
// ENCODING=b of 3.0) or as a data: address (4.0). A link to a picture
// elsewhere is not fetched: an import reads the file it is given, nothing
// more.
bool photo_bytes(const content_line& line, std::string* bytes, std::string* problem) {
    const std::string value = trim(line.value);
    if (upper(value.substr(0, 5)) == "DATA:") {
        const size_t comma = value.find(',');
        if (comma == std::string::npos) {
            *problem = "a data: address without its data";
            return false;
        }
        // The part between "data:" and the comma, such as IMAGE/PNG;BASE64. Without the ;BASE64
        // ending the data is percent-encoded.
        const std::string media = upper(value.substr(5, comma - 5));
        const std::string_view data = std::string_view(value).substr(comma + 1);
        if (media.size() >= 7 && media.compare(media.size() - 7, 7, ";BASE64") == 0) {
            if (base64_decode(data, bytes)) return true;
            *problem = "its base64 is damaged";
            return false;
        }
        *bytes = percent_decoded(data);
        return true;
    }
    const bool base64 = has_param(line, "ENCODING", "B") || has_param(line, "ENCODING", "BASE64");
    // A declared base64 encoding takes precedence over the signs of a link. Looking for "://" is
    // harmless to undeclared base64, whose alphabet has no colon.
    if (!base64 && (has_param(line, "VALUE", "URI") || has_param(line, "VALUE", "URL") ||
                    value.find("://") != std::string::npos)) {
        *problem = "a link to a picture elsewhere, which is not fetched";
        return false;
    }
    if (base64_decode(value, bytes)) return true;
    *problem = base64 ? "its base64 is damaged" : "neither base64 nor a data: address";
    return false;
}

// Whether every pixel is opaque black or white, which an MGC card holds as
// it is.
bool black_and_white(const rgba_image& pixels) {
    // Four bytes a pixel: red, green, blue, alpha. A grey of 128 or any transparency gives false,
    // and an image without pixels gives true.
    for (size_t k = 0; k + 3 < pixels.rgba.size(); k += 4) {
        const uint8_t* p = pixels.rgba.data() + k;
        if (p[3] != 255 || p[0] != p[1] || p[1] != p[2] || (p[0] != 0 && p[0] != 255)) return false;
    }
    return true;
}

// The contact's photo onto its card, or counted with its reason.
void put_photo(const contact& from, cardfile_kind kind, imported_card* card, import_tally* tally) {
    // Adds up every dropped picture but keeps only the first reason met, across all contacts that
    // share the tally.
    auto drop = [tally](size_t count, const std::string& problem) {
        tally->pictures_dropped += count;
        if (tally->picture_problem.empty()) tally->picture_problem = problem;
    };
    if (from.photo) {
        std::string problem = from.photo_problem;
        decoded_image image;
        // A problem already found by photo_bytes skips the decoding, so its reason is the one
        // reported and incomplete bytes are never decoded.
        if (problem.empty() && decode_image(from.photo_bytes, &image, &problem)) {
            rgba_image pixels;
            pixels.width = image.width, pixels.height = image.height, pixels.rgba = std::move(image.rgba);
            card->object = card_picture_object(kind, pixels);
            if (card->object.empty()) {
                problem =
                    kind == cardfile_kind::dko ? "this kind of Cardfile holds no pictures" : "too large for a card";
            } else {
                // The fitted size is worked out again only to count: a difference from the decoded
                // size means that the picture was made smaller.
                uint32_t width = 0, height = 0;
                card_fitted_size(pixels.width, pixels.height, &width, &height);
                if (width != pixels.width || height != pixels.height) ++tally->pictures_made_smaller;
                if (kind == cardfile_kind::mgc && !black_and_white(pixels)) ++tally->pictures_made_mono;
            }
        }
        if (!problem.empty()) drop(1, problem);
    }
    if (from.more_photos) drop(from.more_photos, "a card holds one picture");
}

}  // namespace

std::vector<imported_card> vcard_import(std::string_view bytes, const vcard_read_options& options,
                                        import_tally* tally) {
    // Takes the address of bytes, so it has to run before unfold reads them. Its answer applies to
    // values without a CHARSET of their own.
    const bool utf8 = read_as_utf8(&bytes, options.encoding);
    std::vector<imported_card> cards;
    contact current;
    bool inside = false;
    size_t malformed = 0;
    // Values into UTF-8: by their CHARSET parameter where they have one.
    auto text_of = [&](const content_line& line, std::string value) {
        if (has_param(line, "ENCODING", "QUOTED-PRINTABLE") || has_param(line, "ENCODING", "QP"))
            value = quoted_printable(value);
        const std::string charset = upper(param_value(line, "CHARSET"));
        const bool as_utf8 = charset.empty() ? utf8 : charset == "UTF-8" || charset == "\"UTF-8\"";
        if (!as_utf8) return utf8_from_code_page(value, options.code_page);
        return well_formed_utf8(value, &malformed);
    };
    for (const std::string& raw : unfold(bytes)) {
        content_line line;
        if (!parse_line(raw, &line)) continue;
        if (line.name == "BEGIN" && upper(trim(line.value)) == "VCARD") {
            // Starts from an empty contact, so nothing carries over from the one before. A contact
            // that never reaches END gives no card.
            current = contact();
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (line.name == "END" && upper(trim(line.value)) == "VCARD") {
            inside = false;
            std::string title;
            const std::string family = current.n.size() > 0 ? trim(current.n[0]) : "";
            const std::string given = current.n.size() > 1 ? trim(current.n[1]) : "";
            // With both parts the title is "Smith, Anna", the form that vcard_export splits again.
            // In the next branch one of the two is empty, so joining them yields the other alone.
            if (!family.empty() && !given.empty())
                title = family + ", " + given;
            else if (!family.empty() || !given.empty())
                title = family + given;
            else
                title = trim(current.fn);
            std::string text;
            const std::vector<std::string> note_lines = split(card_line_breaks(current.note), "\r\n");
            // Adds a detail only if no line of the note is equal to it or contains it behind a
            // label. With "Tel: 555-1234" in the note, a TEL of 555-1234 is left out, so text that
            // was exported does not grow when it is imported again.
            for (const std::string& d : current.details) {
                if (std::find(note_lines.begin(), note_lines.end(), d) != note_lines.end()) continue;
                bool held = false;
                for (const std::string& n : note_lines) {
                    std::string value;
                    if (vcard_line_kind(n, &value) && value == d) held = true;
                }
                if (held) continue;
                if (!text.empty()) text += "\r\n";
                text += d;
            }
            if (!current.note.empty()) {
                if (!text.empty()) text += "\r\n";
                text += card_line_breaks(current.note);
            }
            // With neither title nor text no card is made, and its photos, the first and the
            // further ones, are counted as dropped here because put_photo is not reached.
            if (title.empty() && text.empty()) {
                ++tally->entries_skipped;
                if (current.photo) {
                    tally->pictures_dropped += 1 + current.more_photos;
                    if (tally->picture_problem.empty()) tally->picture_problem = "its contact gave no card";
                }
                continue;
            }
            imported_card card;
            // Everything up to this point is UTF-8; characters the code page cannot hold are added
            // to tally->replaced.
            card.title = code_page_from_utf8(title, options.code_page, &tally->replaced);
            card.text = code_page_from_utf8(text, options.code_page, &tally->replaced);
            put_photo(current, options.picture_kind, &card, tally);
            fit_card(&card.title, &card.text, tally);
            cards.push_back(std::move(card));
            continue;
        }
        if (line.name == "FN") {
            current.fn = unescape(text_of(line, line.value));
        } else if (line.name == "N") {
            // components already unescapes each part, so a second unescape here would eat
            // backslashes that belong to the name. A later N or FN replaces an earlier one.
            current.n = components(text_of(line, line.value));
        } else if (line.name == "TEL" || line.name == "EMAIL" || line.name == "URL") {
            std::string value = trim(unescape(text_of(line, line.value)));
            if (line.name == "TEL" && value.rfind("tel:", 0) == 0) value.erase(0, 4);
            if (!value.empty()) current.details.push_back(value);
        } else if (line.name == "ADR") {
            // Post office box, extended address, street, locality, region,
            // postal code, country: the street lines, then the town line, then the country.
            const std::vector<std::string> parts = components(text_of(line, line.value));
            // Components missing at the end of a short ADR count as empty.
            auto part = [&](size_t i) { return i < parts.size() ? trim(parts[i]) : std::string(); };
            std::vector<std::string> lines;
            for (size_t i : {0, 1, 2})
                if (!part(i).empty()) lines.push_back(part(i));
            // For ;;1 Main St;Springfield;IL;12345;USA the details become "1 Main St", "12345
            // Springfield IL" and "USA".
            std::string town;
            for (size_t i : {5, 3, 4})
                if (!part(i).empty()) town += (town.empty() ? "" : " ") + part(i);
            if (!town.empty()) lines.push_back(town);
            if (!part(6).empty()) lines.push_back(part(6));
            // Each address line is a detail of its own, so those that the note already holds are
            // left out one by one.
            for (std::string& l : lines) current.details.push_back(card_line_breaks(l));
        } else if (line.name == "NOTE") {
            const std::string note = unescape(text_of(line, line.value));
            // Several NOTE properties are joined, each starting on a new line.
            current.note += current.note.empty() ? note : "\n" + note;
        } else if (line.name == "PHOTO") {
            if (current.photo) {
                ++current.more_photos;
                continue;
            }
            current.photo = true;
            // The return value is not needed: a failure leaves its reason in photo_problem, and
            // put_photo counts it once the contact is complete.
            photo_bytes(line, &current.photo_bytes, &current.photo_problem);
        }
    }
    tally->replaced += malformed;
    return cards;
}
