// Windows-1252 and Unicode: every byte of a card goes to UTF-8 and back
// unchanged, and the letters that matter land where Windows-1252 has them.
#include <gtest/gtest.h>

#include <string>

#include "convert/charset.h"
#include "convert/text_stream.h"

namespace {

TEST(charset, every_byte_survives_utf8_and_back) {
    for (int b = 1; b < 256; ++b) {
        std::string utf8;
        append_utf8(static_cast<unsigned char>(b), &utf8);
        text_stream stream(buffer_text_source(utf8.data(), utf8.size()), TEXT_CHARSET_UTF8);
        int expected = b == '\r' || b == 26 ? TEXT_END : b;  // DOS text drops and ends on these
        EXPECT_EQ(stream.get(), expected) << "byte " << b;
    }
}

TEST(charset, known_characters) {
    const std::pair<uint32_t, unsigned char> table[] = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0160, 0x8A}, {0x2122, 0x99}, {0x0178, 0x9F},
        {0x00E9, 0xE9}, {0x00A0, 0xA0}, {0x0041, 0x41}, {0x0081, 0x81}, {0x009D, 0x9D},
    };
    for (const auto& [code, byte] : table) {
        EXPECT_EQ(unicode_from_ansi(byte), code) << std::hex << code;
        EXPECT_EQ(static_cast<unsigned char>(ansi_from_unicode(code)), byte) << std::hex << code;
    }
    for (uint32_t missing : {0x0080u, 0x009Eu, 0x0100u, 0x4E2Du, 0x1F600u})
        EXPECT_EQ(ansi_from_unicode(missing), CHARSET_REPLACEMENT) << std::hex << missing;
}

}  // namespace
