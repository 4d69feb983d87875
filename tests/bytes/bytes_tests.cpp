// The byte rules every layer shares: UTF-8 decoding at its edges, every code
// page held both ways, and little-endian numbers.
#include <gtest/gtest.h>

#include <string>

#include "bytes/code_pages.h"
#include "bytes/little_endian.h"
#include "bytes/utf8.h"

namespace {

TEST(utf8, decodes_well_formed_and_refuses_the_rest) {
    struct row {
        std::string bytes;
        size_t length;  // 0: malformed at the start
        char32_t c;
    };
    const row rows[] = {
        {"A", 1, 0x41},
        {"\xC3\xA9", 2, 0xE9},
        {"\xE2\x82\xAC", 3, 0x20AC},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xC0\xAF", 0, 0},          // overlong '/'
        {"\xE0\x80\xAF", 0, 0},      // overlong
        {"\xED\xA0\x80", 0, 0},      // surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
        {"\xC3", 0, 0},              // cut short
        {"\x80", 0, 0},              // a lone continuation
        {"\xFF", 0, 0},
    };
    for (const row& r : rows) {
        char32_t c = 0;
        EXPECT_EQ(utf8_decode_at(r.bytes, 0, &c), r.length) << r.bytes;
        if (r.length != 0) {
            EXPECT_EQ(c, r.c) << r.bytes;
        }
    }
}

TEST(utf8, a_broken_sequence_gives_back_the_byte_that_broke_it) {
    utf8_decoder decoder;
    EXPECT_EQ(decoder.feed(0xE2), utf8_decoder::more);
    EXPECT_EQ(decoder.feed('A'), utf8_decoder::broken);
    EXPECT_EQ(decoder.feed('A'), 'A');
    EXPECT_EQ(decoder.feed(0x80), utf8_decoder::invalid);
}

TEST(utf8, encodes_what_it_decodes) {
    for (char32_t c : {char32_t(0x41), char32_t(0xE9), char32_t(0x7FF), char32_t(0x800), char32_t(0xFFFD),
                       char32_t(0x10000), char32_t(0x10FFFF)}) {
        std::string out;
        utf8_append(out, c);
        char32_t back = 0;
        EXPECT_EQ(utf8_decode_at(out, 0, &back), out.size());
        EXPECT_EQ(back, c);
    }
    std::string surrogate;
    utf8_append(surrogate, 0xD800);
    EXPECT_EQ(surrogate, "\xEF\xBF\xBD");
}

TEST(code_pages, every_defined_byte_comes_back) {
    for (uint16_t page : {437, 737, 850, 852, 857, 860, 861, 863, 865, 866, 874, 1250, 1251, 1252, 1253, 1254,
                          1255, 1256, 1257, 10000}) {
        ASSERT_TRUE(code_page_known(page)) << page;
        for (int b = 0; b < 256; ++b) {
            const char32_t c = code_page_to_unicode(page, static_cast<unsigned char>(b));
            if (c == CODE_PAGE_UNDEFINED) continue;
            EXPECT_EQ(code_page_from_unicode(page, c), b) << page << " " << b;
        }
    }
}

TEST(code_pages, windows_1252_holds_all_256_bytes) {
    for (int b = 0; b < 256; ++b)
        EXPECT_NE(code_page_to_unicode(CODE_PAGE_WINDOWS_1252, static_cast<unsigned char>(b)), CODE_PAGE_UNDEFINED) << b;
    EXPECT_EQ(code_page_to_unicode(CODE_PAGE_WINDOWS_1252, 0x80), U'\u20AC');
    EXPECT_EQ(code_page_from_unicode(CODE_PAGE_WINDOWS_1252, U'\u0142'), -1);  // l stroke
    EXPECT_EQ(code_page_from_unicode(CODE_PAGE_WINDOWS_1252, CODE_PAGE_UNDEFINED), -1);
}

TEST(code_pages, recoding_counts_what_it_replaces) {
    std::string text = "\x9D\xA2 ok";  // code page 852: L stroke, o acute
    EXPECT_EQ(recode_to_windows_1252(852, text.data(), text.size()), 1u);
    EXPECT_EQ(text, "?\xF3 ok");
    std::string kept = "\x81\xFF";
    EXPECT_EQ(recode_to_windows_1252(4711, kept.data(), kept.size()), 0u);
    EXPECT_EQ(kept, "\x81\xFF");
}

TEST(little_endian, reads_and_writes_low_byte_first) {
    unsigned char b[4];
    put_le32(b, 0x12345678);
    EXPECT_EQ(b[0], 0x78);
    EXPECT_EQ(b[3], 0x12);
    EXPECT_EQ(le32(b), 0x12345678u);
    EXPECT_EQ(le16(b + 2), 0x1234);
    std::string s;
    append_le16(s, 0xFFFE);
    append_le32(s, 0x80000001u);
    EXPECT_EQ(s, std::string("\xFE\xFF\x01\x00\x00\x80", 6));
    EXPECT_EQ(le32(s.data() + 2), 0x80000001u);
}

}  // namespace
