// File names (UTF-8 bytes) as a card shows them (Windows-1252).
#include <gtest/gtest.h>

#include <string>

#include "platform/file_name_text.h"

namespace {

struct name_case {
    const char* bytes;
    const char* card;
};

TEST(file_name_text, converts_what_windows_1252_holds_and_marks_the_rest) {
    const name_case cases[] = {
        {"readme.txt", "readme.txt"},
        {"caf\xC3\xA9.doc", "caf\xE9.doc"},                // é
        {"\xC3\xBF\xC2\xA0", "\xFF\xA0"},                  // ÿ, no-break space
        {"\xE2\x82\xAC 5", "\x80 5"},                      // €
        {"\xC5\xA0\xC5\xB8\xE2\x84\xA2", "\x8A\x9F\x99"},  // Š Ÿ ™
        {"\xC2\x81\xC2\x9D", "\x81\x9D"},                  // undefined bytes, as the toolkit reads them
        {"\xC2\x80", "?"},                                 // a C1 control that 1252 does not hold
        {"\xE4\xB8\xAD.txt", "?.txt"},                     // 中
        {"\xF0\x9F\x98\x80!", "?!"},                       // an emoji
        {"\xE9t\xE9", "?t?"},                              // Latin-1 bytes, not UTF-8
        {"\xC3", "?"},                                     // cut short
        {"\xC0\xAF", "??"},                                // overlong '/'
        {"\xED\xA0\x80", "???"},                           // a surrogate
        {"\xF4\x90\x80\x80", "????"},                      // past U+10FFFF
    };
    for (const name_case& c : cases) EXPECT_EQ(file_name_to_card_text(c.bytes, 1252), c.card) << c.bytes;
}

}  // namespace
