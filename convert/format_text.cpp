/*
 * Converts card text between single-byte code pages and UTF-8, fits it to a card's limits and puts
 * the losses into words. Both functions that read possibly malformed UTF-8 share each_char, which
 * hands them one character at a time with a flag for malformed pieces. Counters are added to and
 * never reset here, so one import_tally can gather a whole import before tally_text or
 * tally_report describes it.
 */
#include "convert/format_text.h"

#include "bytes/code_pages.h"
#include "bytes/count_text.h"
#include "bytes/utf8.h"

bool format_code_page_known(uint16_t code_page) { return code_page_known(code_page); }

std::string utf8_from_code_page(std::string_view bytes, uint16_t code_page) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    // The cast keeps bytes from 0x80 up from turning negative where char is signed. In page 1252
    // the byte E9 becomes U+00E9, two bytes of UTF-8, which is why a little more than the input's
    // size is reserved.
    for (char c : bytes) utf8_append(out, code_page_to_unicode(code_page, static_cast<unsigned char>(c)));
    return out;
}

namespace {

// What a character the code page cannot hold becomes, as in every import.
constexpr char FORMAT_REPLACEMENT = '?';

// Each character of UTF-8 text in turn, U+FFFD for each malformed piece.
template <typename F>
void each_char(std::string_view text, F&& f) {
    utf8_decoder decoder;
    for (size_t i = 0; i < text.size();) {
        const int32_t got = decoder.feed(static_cast<unsigned char>(text[i]));
        // The byte that breaks a sequence is not used up: i stays put and the byte is fed again.
        // E2 82 41 thus gives one U+FFFD and then the letter A. A result that is negative but
        // neither broken nor invalid means more bytes are awaited, and f is not called.
        if (got == utf8_decoder::broken) {
            f(char32_t(0xFFFD), true);  // the byte starts anew
            continue;
        }
        ++i;
        if (got == utf8_decoder::invalid)
            f(char32_t(0xFFFD), true);
        else if (got >= 0)
            f(char32_t(got), false);
    }
    // Text that stops inside a sequence still yields one replacement for the unfinished piece.
    if (decoder.pending()) f(char32_t(0xFFFD), true);
}

}  // namespace

std::string well_formed_utf8(std::string_view text, size_t* replaced) {
    // Valid text is copied as it is. A U+FFFD that the text itself contains is not malformed and
    // is not counted.
    if (utf8_is_valid(text)) return std::string(text);
    std::string out;
    each_char(text, [&](char32_t c, bool malformed) {
        if (malformed && replaced) ++*replaced;
        utf8_append(out, c);
    });
    return out;
}

std::string code_page_from_utf8(std::string_view utf8, uint16_t code_page, size_t* replaced) {
    std::string out;
    out.reserve(utf8.size());
    each_char(utf8, [&](char32_t c, bool malformed) {
        // Malformed pieces skip the lookup and always become '?'. In page 1252 the UTF-8 of é
        // gives the one byte E9, while a Cyrillic letter gives '?' and adds 1 to *replaced, if the
        // caller passed a counter.
        const int b = malformed ? -1 : code_page_from_unicode(code_page, c);
        if (b < 0 && replaced) ++*replaced;
        out.push_back(b < 0 ? FORMAT_REPLACEMENT : static_cast<char>(b));
    });
    return out;
}

std::string card_line_breaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            // Takes the LF together with its CR; otherwise one CR LF would come out as two line
            // breaks.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

void fit_card(std::string* title, std::string* text, import_tally* tally) {
    ++tally->cards;
    // A title is one line of the index: line breaks would not show there.
    std::string one_line;
    for (size_t i = 0; i < title->size(); ++i) {
        const char c = (*title)[i];
        // Drops the CR of a CR LF so that the pair becomes one space, not two. This is done before
        // measuring, so the limit applies to the title as it will be stored.
        if (c == '\r' && i + 1 < title->size() && (*title)[i + 1] == '\n') continue;
        one_line.push_back(c == '\r' || c == '\n' ? ' ' : c);
    }
    *title = std::move(one_line);
    if (title->size() > IMPORT_TITLE_CHARS) {
        ++tally->titles_cut;
        // Counted before the resize, while the full length is still known: a title of 45 gives 5.
        tally->title_chars_cut += title->size() - IMPORT_TITLE_CHARS;
        title->resize(IMPORT_TITLE_CHARS);
    }
    if (text->size() > IMPORT_TEXT_BYTES) {
        size_t keep = IMPORT_TEXT_BYTES;
        // Steps back by one when the cut would fall between CR and LF. A text of 450 bytes with CR
        // at 439 and LF at 440 keeps 439 and counts 11 cut. Index keep exists because the text is
        // longer than the limit.
        if ((*text)[keep - 1] == '\r' && (*text)[keep] == '\n') --keep;
        ++tally->texts_cut;
        tally->text_bytes_cut += text->size() - keep;
        text->resize(keep);
    }
}

namespace {

void add_part(std::string* out, const std::string& part) {
    if (!out->empty()) *out += "; ";
    *out += part;
}

}  // namespace

// Names only the counters that are not zero, in a fixed order. The 40 and 440 are written out in
// the messages, so they must change along with IMPORT_TITLE_CHARS and IMPORT_TEXT_BYTES.
std::string tally_text(const import_tally& t) {
    std::string out;
    if (t.titles_cut)
        add_part(&out, count_text(t.titles_cut, "index line", "index lines") + " cut to 40 characters (" +
                           count_text(t.title_chars_cut, "character", "characters") + " left out)");
    if (t.texts_cut)
        add_part(&out, count_text(t.texts_cut, "text", "texts") + " cut to 440 bytes (" +
                           count_text(t.text_bytes_cut, "byte", "bytes") + " left out)");
    if (t.replaced)
        add_part(&out,
                 count_text(t.replaced, "character", "characters") + " that the code page cannot hold written as ?");
    if (t.pictures_dropped) add_part(&out, count_text(t.pictures_dropped, "picture", "pictures") + " not kept");
    if (t.pictures_made_mono)
        add_part(&out, count_text(t.pictures_made_mono, "picture", "pictures") +
                           " made black and white, as a card of this Cardfile holds it");
    if (t.pictures_made_smaller)
        add_part(&out, count_text(t.pictures_made_smaller, "picture", "pictures") + " made smaller to fit the card");
    if (t.entries_skipped) add_part(&out, count_text(t.entries_skipped, "entry", "entries") + " that gave no card");
    return out;
}

std::string tally_report(const import_tally& tally) {
    std::string out = tally_text(tally);
    // A reason is told only beside a count of dropped pictures, so this part always has text
    // before it and add_part sets the "; ".
    if (tally.pictures_dropped && !tally.picture_problem.empty())
        add_part(&out, "the first picture not kept: " + tally.picture_problem);
    return out;
}
