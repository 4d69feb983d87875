/*
 * Turns a whole document into one web page that needs no other file, with the style sheet inlined
 * and pictures embedded as base64 PNG. For each card in order, html_export writes the title, then
 * the picture or a labelled box in its place, then the text. Titles, texts and class names are
 * first converted from their code page to UTF-8 and then escaped, so text from the document
 * reaches the markup only through html_escape.
 */
#include "convert/html_format.h"

#include <algorithm>

#include "convert/base64.h"
#include "convert/picture_png.h"

// Works byte by byte, which suits UTF-8: the bytes of a longer character are 0x80 or more, match
// no case and are copied as they are. Both quotes are escaped too, so the result can stand in an
// attribute value as well as between tags.
std::string html_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '\r': break;  // the LF of each CR LF breaks the line
        // Without the cast to unsigned char, bytes from 0x80 up would be negative where char is
        // signed, and would be taken for controls.
        default:
            // C0 controls other than line breaks and tabs are not allowed in HTML text.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t')
                out += "&#xFFFD;";
            else
                out.push_back(c);
        }
    }
    return out;
}

namespace {

// A card of Windows Cardfile is 40 characters of the 8 x 16 system font
// wide, and its text area 11 lines high, under the index line.
constexpr int CARD_WIDTH = 40 * 8 + 8;
// Both constants agree with the style sheet below: 40 * 8 + 8 = 328 is the width of .card, and 11
// * 16 + 8 = 184 the min-height of .body. A change to one needs the same change to the other.
constexpr int CARD_TEXT_HEIGHT = 11 * 16 + 8;

const char* style = R"(
body { font-family: "DejaVu Sans Mono", "Courier New", monospace; background: #e8e8e0; margin: 16px; }
h1 { font-size: 1.1em; font-weight: normal; }
.card { position: relative; display: inline-block; vertical-align: top; width: 328px; margin: 8px;
        background: #fffef5; border: 1px solid #777; box-shadow: 2px 2px 3px #999; break-inside: avoid; page-break-inside: avoid; }
.title { padding: 2px 4px; min-height: 1.2em; border-bottom: 2px solid #c33; white-space: pre; overflow: hidden; }
.body { position: relative; min-height: 184px; }
.text { padding: 4px; margin: 0; white-space: pre-wrap; overflow-wrap: anywhere; font: inherit; }
.picture { position: absolute; image-rendering: pixelated; }
.object { position: absolute; border: 1px dashed #777; font-size: 0.8em; color: #555; display: flex;
          align-items: center; justify-content: center; text-align: center; }
@media print { body { background: none; margin: 0; } .card { box-shadow: none; } }
)";

}  // namespace

std::string html_export(const cardfile_document& document, const html_write_options& options) {
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<title>" + html_escape(options.page_title) + "</title>\n<style>" + style + "</style>\n</head>\n<body>\n";
    out += "<h1>" + html_escape(options.page_title) + " (" + std::to_string(document.size()) +
           (document.size() == 1 ? " card" : " cards") + ")</h1>\n";
    for (size_t k = 0; k < document.size(); ++k) {
        const document_card& card = document.card(k);
        out += "<div class=\"card\">\n<div class=\"title\">" +
               html_escape(utf8_from_code_page(document.title(k), options.code_page)) + "</div>\n<div class=\"body\">";
        card_picture_place place;
        if (card_picture_of(document.kind(), reinterpret_cast<const uint8_t*>(card.object.data()), card.object.size(),
                            &place)) {
            // The place is in pixels of the font the card was drawn with; the
            // page draws every card in the 8 x 16 of the system font.
            const auto scale = [](int v, int unit, int standard) { return unit > 0 ? v * standard / unit : v; };
            // The corners may come in either order, so the smaller coordinate is the left or top
            // edge and the size is the absolute difference. With a char_width of 16, edges at 40
            // and 200 give left 40 * 8 / 16 = 20 and width 160 * 8 / 16 = 80. A unit of zero or
            // less leaves the value unscaled instead of dividing by it.
            int left = scale(std::min(place.left, place.right), place.char_width, 8);
            int top = scale(std::min(place.top, place.bottom), place.char_height, 16);
            int width = scale(std::abs(place.right - place.left), place.char_width, 8);
            int height = scale(std::abs(place.bottom - place.top), place.char_height, 16);
            // Limits how far odd coordinates can move or stretch the box: left and width stop at
            // 328, top and height at 4 * 184 = 736, and a size below 8 is raised to 8 so that a
            // flat picture still shows.
            left = std::clamp(left, 0, CARD_WIDTH);
            top = std::clamp(top, 0, 4 * CARD_TEXT_HEIGHT);
            const std::string box = "left:" + std::to_string(left) + "px;top:" + std::to_string(top) +
                                    "px;width:" + std::to_string(std::clamp(width, 8, CARD_WIDTH)) +
                                    "px;height:" + std::to_string(std::clamp(height, 8, 4 * CARD_TEXT_HEIGHT)) + "px";
            // When no PNG comes back, a dashed box of the same place and size says what is there
            // instead.
            const std::string png = card_picture_png(card.object, place);
            if (!png.empty())
                out += "<img class=\"picture\" alt=\"picture\" style=\"" + box + "\" src=\"data:image/png;base64," +
                       base64_encode(png) + "\">";
            else
                out += "<div class=\"object\" style=\"" + box + "\">" +
                       html_escape(place.format == card_picture_place::picture_format::metafile ? "Picture (metafile)"
                                   : place.class_name.empty()
                                       ? "Object"
                                       : utf8_from_code_page(place.class_name, DEFAULT_CODE_PAGE) + " object") +
                       "</div>";
        }
        // The picture is positioned absolutely and the text is not, so the picture takes no room
        // from the text and lies over it where they meet.
        out += "<pre class=\"text\">" + html_escape(utf8_from_code_page(card.text, options.code_page)) +
               "</pre></div>\n</div>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}
