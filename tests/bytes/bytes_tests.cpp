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
    for (uint16_t page : {437,  737,  850,  852,  857,  860,  861,  863,  865,   866,   874,   1250,
                          1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 10000, 10006, 10007, 10029}) {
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
        EXPECT_NE(code_page_to_unicode(CODE_PAGE_WINDOWS_1252, static_cast<unsigned char>(b)), CODE_PAGE_UNDEFINED)
            << b;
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

// Every byte of a card in any Cardfile code page comes back through its
// character, also where the code page leaves the byte undefined.
TEST(code_pages, every_cardfile_code_page_holds_all_256_bytes) {
    ASSERT_EQ(CARDFILE_CODE_PAGES[0].id, CODE_PAGE_WINDOWS_1252);
    for (size_t i = 0; i < CARDFILE_CODE_PAGE_COUNT; ++i) {
        const uint16_t page = CARDFILE_CODE_PAGES[i].id;
        ASSERT_TRUE(code_page_known(page)) << page;
        EXPECT_STREQ(cardfile_code_page_name(page), CARDFILE_CODE_PAGES[i].name);
        for (int b = 0; b < 256; ++b) {
            const char32_t c = code_page_to_unicode(page, static_cast<unsigned char>(b));
            ASSERT_NE(c, CODE_PAGE_UNDEFINED) << page << " " << b;
            EXPECT_EQ(code_page_from_unicode(page, c), b) << page << " " << b;
        }
    }
    EXPECT_FALSE(cardfile_code_page_known(866));
    EXPECT_EQ(cardfile_code_page_name(437), nullptr);
    EXPECT_EQ(code_page_to_unicode(1251, 0x98), U'\u0098');  // undefined in Windows-1251
    EXPECT_EQ(code_page_to_unicode(874, 0xFF), U'\uF7FF');   // undefined in Windows-874
}

// Words of each language as Python's codecs write them in its code page.
TEST(code_pages, read_real_language_words_as_python_codecs_do) {
    struct word {
        uint16_t page;
        const char* bytes;
        const char* utf8;
    };
    const word words[] = {
        {1251, "\xCC\xEE\xF1\xEA\xE2\xE0", "Москва"},
        {1253, "\xC1\xE8\xDE\xED\xE1", "Αθήνα"},
        {1250, "\xA3\xF3\x64\x9F", "Łódź"},
        {1254, "\xDD\x73\x74\x61\x6E\x62\x75\x6C\x20\xF0\xFC\xFE", "İstanbul ğüş"},
        {1255, "\xE9\xF8\xE5\xF9\xEC\xE9\xED", "ירושלים"},
        {874, "\xA1\xC3\xD8\xA7\xE0\xB7\xBE", "กรุงเทพ"},
        {1257, "\x52\xEE\x67\x61\x20\xD0\x69\x61\x75\x6C\x69\x61\x69", "Rīga Šiauliai"},
        {1256, "\xC7\xE1\xDE\xC7\xE5\xD1\xC9", "القاهرة"},
        {1258, "\xD0\xFD\x61\x20\xF5\x6E", "Đưa ơn"},
        {1252, "\x4D\xFC\x6C\x6C\x65\x72\x20\x80", "Müller €"},
        {10007, "\x8C\xEE\xF1\xEA\xE2\xE0", "Москва"},
        {10006, "\xB0\xF5\xDC\xEE\xE1", "Αθήνα"},
        {10029, "\xFC\x97\x64\x90", "Łódź"},
    };
    for (const word& w : words) {
        std::string decoded;
        for (const char* p = w.bytes; *p; ++p)
            utf8_append(decoded, code_page_to_unicode(w.page, static_cast<unsigned char>(*p)));
        EXPECT_EQ(decoded, w.utf8) << w.page;
        std::string encoded;
        for (size_t at = 0; at < decoded.size();) {
            char32_t c = 0;
            at += utf8_decode_at(decoded, at, &c);
            encoded += static_cast<char>(code_page_from_unicode(w.page, c));
        }
        EXPECT_EQ(encoded, w.bytes) << w.page;
    }
}

TEST(code_pages, recode_from_dos_and_mac_pages_into_the_cardfile_page) {
    std::string cyrillic = "\x8C\xAE\xE1\xAA\xA2\xA0";  // code page 866
    EXPECT_EQ(recode_code_page(866, 1251, cyrillic.data(), cyrillic.size()), 0u);
    EXPECT_EQ(cyrillic, "\xCC\xEE\xF1\xEA\xE2\xE0");
    std::string into_western = "\x8C\xAE";
    EXPECT_EQ(recode_code_page(866, 1252, into_western.data(), into_western.size()), 2u);
    EXPECT_EQ(into_western, "??");
    std::string greek = "\xB0\xF5\xDC\xEE\xE1";  // Macintosh Greek
    EXPECT_EQ(recode_code_page(10006, 1253, greek.data(), greek.size()), 0u);
    EXPECT_EQ(greek, "\xC1\xE8\xDE\xED\xE1");
    // A byte one Windows page leaves undefined has no place in another.
    std::string undefined = "\x98";
    EXPECT_EQ(recode_code_page(1251, 1252, undefined.data(), undefined.size()), 1u);
    std::string same = "\x98\xFF";
    EXPECT_EQ(recode_code_page(1251, 1251, same.data(), same.size()), 0u);
    EXPECT_EQ(same, "\x98\xFF");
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
