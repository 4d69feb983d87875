// How one line of clipboard text becomes a card, apart from the clipboard
// itself, so that any text can be read into cards without the GUI.
#pragma once

#include <cstdint>

// The title keeps 40 bytes of what stands before the first tab; the text is
// built while it holds fewer than 461 bytes, each tab growing into CR LF.
constexpr int PASTE_TITLE_CHARS = 40;
constexpr int PASTE_TEXT_BYTES = 461;

struct paste_card {
    char title[PASTE_TITLE_CHARS + 1];
    char text[PASTE_TEXT_BYTES + 2];  // a last tab may add its two bytes at 460
};

// The card that the length bytes at line give (no line end among them).
void split_paste_line(const char* line, int32_t length, paste_card* card);
