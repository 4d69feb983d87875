// The delimited text importer's reading on any bytes, in both character
// sets and with the tab or a delimiter the input picks: every piece of a line gives
// a title and a text within their limits, a file gives at most one line per
// byte (and one more), and in Windows-1252 a file reads as the same cards
// with all its carriage returns taken out.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "convert/charset.h"
#include "convert/text_import.h"
#include "convert/text_stream.h"
#include "fuzz/fuzz_check.h"

namespace {

std::vector<std::string> cards_of(const std::string& bytes, int16_t charset, int16_t delimiter) {
    std::vector<std::string> cards;
    text_stream stream(buffer_text_source(bytes.data(), bytes.size()), charset);
    while (READ_TEXT_LINE(&stream) == 0) {
        FUZZ_CHECK(std::strlen(text_line) < static_cast<size_t>(TEXT_LINE_SIZE));
        text_line_card card;
        split_text_line(text_line, delimiter, &card);
        FUZZ_CHECK(std::strlen(card.title) <= static_cast<size_t>(TEXT_TITLE_CHARS));
        FUZZ_CHECK(std::strlen(card.text) <= static_cast<size_t>(2 * TEXT_BODY_CHARS));
        cards.push_back(std::string(card.title) + '\0' + card.text);
        FUZZ_CHECK(cards.size() <= bytes.size() + 1);
    }
    return cards;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The tab, or a delimiter of the input's own, the way a user may set any code.
    const int16_t delimiter = size % 2 == 0 ? int16_t{9} : static_cast<int16_t>(static_cast<signed char>(data[0]));
    std::string without_cr;
    for (char c : bytes)
        if (c != '\r') without_cr += c;
    const std::vector<std::string> ansi = cards_of(bytes, TEXT_CHARSET_ANSI, delimiter);
    FUZZ_CHECK(cards_of(without_cr, TEXT_CHARSET_ANSI, delimiter) == ansi);
    cards_of(bytes, TEXT_CHARSET_UTF8, delimiter);
    return 0;
}
