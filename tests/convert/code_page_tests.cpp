// The code pages a language driver byte names, into Windows-1252.
#include <gtest/gtest.h>

#include <string>

#include "bytes/code_pages.h"
#include "convert/language_driver.h"

namespace {

std::string converted(uint8_t driver, std::string text) {
    recode_to_windows_1252(DRIVER_CODE_PAGE(driver), text.data(), text.size());
    return text;
}

TEST(code_pages, turn_dos_and_windows_letters_into_windows_1252) {
    struct row {
        uint8_t driver;
        uint16_t code_page;
        std::string bytes, windows_1252;
    };
    const row rows[] = {
        {0x01, 437, "M\x81ller \x9A \xE1", "M\xFCller \xDC \xDF"},  // u umlaut, U umlaut, sharp s
        {0x02, 850, "G\xA2mez \x90 \xD1", "G\xF3mez \xC9 \xD0"},    // o acute, E acute, Eth
        {0x64, 852, "\x9D\xA2\x64\xAB \xA5",
         "?\xF3"
         "d? ?"},                                   // L stroke and z acute have no place
        {0x26, 866, "\x80\xA0 abc", "?? abc"},      // Cyrillic
        {0xC8, 1250, "\x8A\xE8\xF3", "\x8A?\xF3"},  // S caron, c caron, o acute
        {0xC9, 1251, "\xC0\xE0\xB9", "??\x3F"},     // Cyrillic A, a, numero sign
        {0x03, 1252, "\x80\x81\xFF", "\x80\x81\xFF"},
        {0x57, 1252, "\x9D\xE9", "\x9D\xE9"},
        {0x00, 0, "\x81\xA2\xFF", "\x81\xA2\xFF"},  // no driver: the bytes stay
        {0xEE, 0, "\x81\xA2\xFF", "\x81\xA2\xFF"},  // unknown driver
        {0x13, 0, "\x82\xA0", "\x82\xA0"},          // Shift-JIS: not byte by byte
    };
    for (const row& r : rows) {
        EXPECT_EQ(DRIVER_CODE_PAGE(r.driver), r.code_page) << int(r.driver);
        EXPECT_EQ(converted(r.driver, r.bytes), r.windows_1252) << int(r.driver);
    }
}

TEST(code_pages, keep_ascii_and_the_zero_byte) {
    std::string all;
    for (int b = 0; b < 128; ++b) all += static_cast<char>(b);
    for (uint8_t driver : {0x01, 0x02, 0x64, 0x65, 0xC8, 0xC9, 0x04, 0x6A})
        EXPECT_EQ(converted(driver, all), all) << int(driver);
}

}  // namespace
