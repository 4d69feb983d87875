// The two clipboard commands of the "&Edit" menu: a Cardfile's cards onto
// the clipboard as text, one line per card, and the clipboard's text into a
// Cardfile, one card per line.
#include <cstdint>

#include "cards/card_list.h"
#include "common/open_save_loop.h"
#include "common/settings.h"
#include "common/status_line.h"
#include "convert/card_line.h"
#include "convert/convert.h"
#include "convert/paste_text.h"
#include "toolkit/xvt.h"

namespace {

constexpr int16_t text_format = 0;
constexpr int16_t clipboard_read = 0;
constexpr int16_t clipboard_write = 1;
constexpr char tab = '\t';

}  // namespace

void split_paste_line(const char* line, int32_t length, paste_card* card) {
    // The title: the bytes before the first tab, cut to 40.
    int32_t at = 0;
    int kept = 0;
    while (at < length && line[at] != tab) {
        if (kept < PASTE_TITLE_CHARS) card->title[kept++] = line[at];
        ++at;
    }
    card->title[kept] = '\0';
    // The tab that ends the title is dropped.
    if (at < length) ++at;
    // The text: the rest, each tab a line break, while it holds fewer than 461 bytes.
    int size = 0;
    for (; at < length && size < PASTE_TEXT_BYTES; ++at) {
        if (line[at] == tab) {
            card->text[size++] = '\r';
            card->text[size++] = '\n';
        } else {
            card->text[size++] = line[at];
        }
    }
    card->text[size] = '\0';
}

int16_t PUT_CARDS_ON_CLIPBOARD(unsigned char delimiter) {
    WAIT_CURSOR();
    // An empty list leaves the clipboard as it was.
    if (first_card == nullptr) return 0;
    // The block's size: each card's line and its CR LF, then the zero byte.
    int64_t size = 1;
    for (CARD* card = first_card; card != nullptr; card = NEXT_MARKED(card))
        size += int64_t(card_line_length(card)) + 2;
    // The size is handed over as a 32-bit count; a list too large for it is
    // refused like a block that cannot be had.
    if (size > INT32_MAX) return -1;
    CB_OPEN(clipboard_write);
    char* block = CB_MALLOC(int32_t(size));
    if (block == nullptr) {
        CB_CLOSE();
        return -1;
    }
    char* out = block;
    for (CARD* card = first_card; card != nullptr; card = NEXT_MARKED(card)) {
        out = put_card_line(card, delimiter, out);
        *out++ = '\r';
        *out++ = '\n';
    }
    *out = '\0';
    if (CB_PUT(text_format, nullptr, int32_t(size), nullptr) == 0) {
        CB_CLOSE();
        return -1;
    }
    CB_CLOSE();
    return 0;
}

void COPY_TO_CLIPBOARD() {
    if (LOAD_CARDFILE_DLG(0, "Cardfile to copy to Clipboard") != 0) {
        CLEAR_CARDS();
        return;
    }
    // No message whatever the clipboard did with the text; the status line
    // says what it holds now.
    long cards = count_line_cards();
    if (PUT_CARDS_ON_CLIPBOARD(static_cast<unsigned char>(settings->text_delimiter)) != 0)
        STATUS_NOTHING_COPIED("the clipboard did not take the text");
    else if (cards == 0)
        STATUS_NOTHING_COPIED("the Cardfile holds no card");
    else
        STATUS_CARDS_COPIED(cards);
    CLEAR_CARDS();
}

void PASTE_FROM_CLIPBOARD() {
    // No text on the clipboard, or no clipboard to be had: nothing to do.
    if (CB_FORMAT_AVAIL(text_format, nullptr) == 0) {
        STATUS_NOTHING_PASTED("the clipboard holds no text");
        return;
    }
    if (CB_OPEN(clipboard_read) == 0) {
        STATUS_NOTHING_PASTED("the clipboard could not be opened");
        return;
    }
    int32_t size = 0;
    char* text = CB_GET(text_format, nullptr, &size);
    if (text == nullptr) {
        CB_CLOSE();
        STATUS_NOTHING_PASTED("the clipboard holds no text");
        return;
    }
    int32_t length = 0;
    int eol_length = 0;
    char* line = FIND_EOL(text, size, &length, &eol_length);
    if (line == nullptr) {
        CB_CLOSE();
        STATUS_NOTHING_PASTED("the clipboard holds no text");
        return;
    }
    // One card per line.
    paste_card card;
    for (; line != nullptr; line = FIND_EOL(nullptr, size, &length, &eol_length)) {
        split_paste_line(line, length, &card);
        ADD_CARD(card.title, card.text);
    }
    // Closed before the save asks its questions, so that other programs can
    // use the clipboard meanwhile.
    CB_CLOSE();
    SAVE_CARDS(1);
    CLEAR_CARDS();
}
