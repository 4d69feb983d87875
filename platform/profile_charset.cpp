#include "platform/profile_charset.h"

#include <cstdint>

namespace {

// The characters of the bytes 0x80 to 0x9F. The five bytes that Windows-1252
// leaves undefined stand for the control characters of the same number, as
// the toolkit maps them.
constexpr char32_t high_controls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t character_of(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return high_controls[byte - 0x80];
    return byte;
}

// The byte of a character, or '?' when Windows-1252 has none.
char byte_of(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (high_controls[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character that starts at bytes[i] and its length, or length 0 when
// no well-formed UTF-8 sequence starts there (overlong forms, surrogates and
// values past U+10FFFF included).
struct decoded {
    char32_t c = 0;
    size_t length = 0;
};

decoded decode_at(const std::string& bytes, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    unsigned char lead = b(i);
    if (lead < 0x80) return {lead, 1};
    size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (i + length > bytes.size()) return {};
    for (size_t k = 1; k < length; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return {};
        c = (c << 6) | (b(i + k) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
    return {c, length};
}

}  // namespace

bool profile_is_utf8(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        decoded d = decode_at(bytes, i);
        if (d.length == 0) return false;
        i += d.length;
    }
    return true;
}

std::string profile_utf8_of(const std::string& cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (char byte : cp1252) append_utf8(out, character_of(static_cast<unsigned char>(byte)));
    return out;
}

std::string profile_cp1252_of(const std::string& bytes) {
    if (!profile_is_utf8(bytes)) return bytes;
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        decoded d = decode_at(bytes, i);
        out += byte_of(d.c);
        i += d.length;
    }
    return out;
}
