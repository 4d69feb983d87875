// STRING_MATCH and STRRTRIM. Case folding here folds the letters A to Z only;
// every other byte, those from 128 up included, is only equal to itself.
#include "bytes/ascii_fold.h"
#include "quarn/quarn_entries.h"

namespace {

bool same_byte(unsigned char a, unsigned char b, bool ignore_case) {
    return ignore_case ? ascii_fold(a) == ascii_fold(b) : a == b;
}

// Walks pattern and text while their bytes are equal and the pattern lasts;
// true when the whole pattern was walked.
bool starts_with(const unsigned char* pattern, const unsigned char* text, bool ignore_case) {
    while (*pattern != 0 && same_byte(*pattern, *text, ignore_case)) {
        ++pattern;
        ++text;
    }
    return *pattern == 0;
}

bool is_white(char c) { return c == ' ' || (c >= 9 && c <= 13); }

}  // namespace

int16_t STRING_MATCH(const char* pattern_text, const char* text_text, int16_t type) {
    // Only types 0 to 7 exist.
    if (type < 0 || type > 7 || pattern_text == nullptr || text_text == nullptr) return 0;
    auto pattern = reinterpret_cast<const unsigned char*>(pattern_text);
    auto text = reinterpret_cast<const unsigned char*>(text_text);
    bool ignore_case = (type & 1) != 0;

    switch (type) {
    case 0:
    case 1:
        // Equal, terminator included.
        while (*pattern != 0 && same_byte(*pattern, *text, ignore_case)) {
            ++pattern;
            ++text;
        }
        return (*pattern == 0 && *text == 0) ? 1 : 0;
    case 2:
    case 3:
        // The text begins with the pattern.
        return starts_with(pattern, text, ignore_case) ? 1 : 0;
    default:
        // The text holds the pattern at some start; an empty text has no
        // start at all.
        for (const unsigned char* start = text; *start != 0; ++start)
            if (starts_with(pattern, start, ignore_case)) return 1;
        return 0;
    }
}

char* STRRTRIM(char* string) {
    if (string == nullptr) return nullptr;
    char* end = string;
    while (*end != '\0') ++end;
    while (end > string && is_white(end[-1])) *--end = '\0';
    return string;
}
