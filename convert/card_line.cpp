#include "convert/card_line.h"

#include <cstring>

#include "cards/card_list.h"

long count_line_cards() {
    long count = 0;
    for (CARD* card = first_card; card != nullptr; card = NEXT_MARKED(card)) ++count;
    return count;
}

size_t card_line_length(const CARD* card) {
    size_t length = std::strlen(CARD_TITLE(card)) + 1;
    for (const char* p = CARD_TEXT(card); *p != '\0'; ++p) {
        ++length;
        // A CR that ends the text has no byte after it to skip.
        if (*p == '\r' && p[1] != '\0') ++p;
    }
    return length;
}

char* put_card_line(const CARD* card, unsigned char delimiter, char* out) {
    const char* title = CARD_TITLE(card);
    size_t title_length = std::strlen(title);
    std::memcpy(out, title, title_length);
    out += title_length;
    *out++ = char(delimiter);
    for (const char* p = CARD_TEXT(card); *p != '\0'; ++p) {
        if (*p != '\r') {
            *out++ = *p;
            continue;
        }
        *out++ = char(delimiter);
        if (p[1] == '\0') break;
        ++p;
    }
    return out;
}
