#include "platform/file_name_text.h"

#include <cstdint>

namespace {

// The characters of bytes 0x80 to 0x9F; an undefined byte holds its own
// code point.
constexpr char32_t high_controls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char to_cp1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (high_controls[i] == c)
            return char(0x80 + i);
    return '?';
}

// Decodes one UTF-8 character at bytes[at]; its length, or 0 when the bytes
// there are not a well-formed character (overlong forms and surrogates
// included).
size_t decode(const std::string& bytes, size_t at, char32_t* c)
{
    auto byte = [&](size_t i) { return uint8_t(bytes[i]); };
    uint8_t lead = byte(at);
    size_t length;
    char32_t value, least;
    if (lead < 0x80)
        return *c = lead, 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, value = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, value = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, value = lead & 0x07, least = 0x10000;
    else
        return 0;
    if (at + length > bytes.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *c = value;
    return length;
}

}  // namespace

std::string file_name_to_card_text(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        char32_t c = 0;
        size_t length = decode(bytes, at, &c);
        if (length == 0) {
            text += '?';
            ++at;
            continue;
        }
        text += to_cp1252(c);
        at += length;
    }
    return text;
}
