#include "convert/charset.h"

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where Windows-1252 has none and the
// byte stands for the control character of its own number.
constexpr uint16_t high_controls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

}  // namespace

uint32_t unicode_from_ansi(unsigned char byte)
{
    if (byte < 0x80 || byte >= 0xA0)
        return byte;
    uint16_t mapped = high_controls[byte - 0x80];
    return mapped != 0 ? mapped : byte;
}

char ansi_from_unicode(uint32_t code_point)
{
    if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF))
        return char(code_point);
    for (int i = 0; i < 32; ++i) {
        uint16_t mapped = high_controls[i];
        if (mapped != 0 ? mapped == code_point : code_point == uint32_t(0x80 + i))
            return char(0x80 + i);
    }
    return CHARSET_REPLACEMENT;
}

void append_utf8(unsigned char byte, std::string* out)
{
    uint32_t c = unicode_from_ansi(byte);
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | (c >> 6)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xE0 | (c >> 12)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}
