// Clipboard paste on any text: the toolkit cuts it into lines as it cuts the
// clipboard's text, each line lies within the text and becomes a card
// within the title and text limits, and a text gives at most a line per byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "convert/paste_text.h"
#include "fuzz/fuzz_check.h"
#include "toolkit/xvt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    char* const begin = text.data();
    const auto length_of_text = static_cast<int32_t>(size);
    int32_t length = 0;
    int eol = 0;
    size_t lines = 0;
    for (char* line = FIND_EOL(begin, length_of_text, &length, &eol); line != nullptr;
         line = FIND_EOL(nullptr, length_of_text, &length, &eol)) {
        FUZZ_CHECK(line >= begin && length >= 0 && static_cast<size_t>(line - begin) + length <= size);
        FUZZ_CHECK(std::memchr(line, '\n', static_cast<size_t>(length)) == nullptr);
        paste_card card;
        split_paste_line(line, length, &card);
        FUZZ_CHECK(std::strlen(card.title) <= static_cast<size_t>(PASTE_TITLE_CHARS));
        FUZZ_CHECK(std::strlen(card.text) <= static_cast<size_t>(PASTE_TEXT_BYTES + 1));
        FUZZ_CHECK(++lines <= size);
    }
    return 0;
}
