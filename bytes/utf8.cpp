/*
 * Decodes UTF-8 through a state machine fed one byte at a time, and encodes code points. The
 * string functions run the same decoder from a given position, so streams and whole strings accept
 * the same sequences.
 */
#include "bytes/utf8.h"

int32_t utf8_decoder::feed(unsigned char b) {
    if (needed_ == 0) {
        low_ = 0x80;
        high_ = 0xBF;
        if (b < 0x80) return b;
        // C0 and C1 are left out because they could begin only overlong forms of ASCII.
        if (b >= 0xC2 && b <= 0xDF) {
            needed_ = 1;
            code_ = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            needed_ = 2;
            code_ = b & 0x0F;
            if (b == 0xE0) low_ = 0xA0;   // shorter forms are overlong
            if (b == 0xED) high_ = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            needed_ = 3;
            code_ = b & 0x07;
            if (b == 0xF0) low_ = 0x90;   // overlong
            if (b == 0xF4) high_ = 0x8F;  // past U+10FFFF
        } else {
            return invalid;
        }
        return more;
    }
    // The caller must feed this byte again: after E2 82, a 41 gives broken, then on its second
    // feed 0x41.
    if (b < low_ || b > high_) {
        needed_ = 0;
        return broken;
    }
    // The narrowed range binds the second byte alone; later ones take the full 80 to BF.
    low_ = 0x80;
    high_ = 0xBF;
    // For E2 82 AC the code grows from 0x2 to 0x82 to 0x20AC.
    code_ = code_ << 6 | (b & 0x3F);
    if (--needed_ > 0) return more;
    return static_cast<int32_t>(code_);
}

size_t utf8_decode_at(std::string_view bytes, size_t at, char32_t* c) {
    utf8_decoder decoder;
    for (size_t i = at; i < bytes.size(); ++i) {
        const int32_t got = decoder.feed(static_cast<unsigned char>(bytes[i]));
        if (got >= 0) {
            *c = static_cast<char32_t>(got);
            return i - at + 1;
        }
        if (got != utf8_decoder::more) return 0;
    }
    // The input ended inside a sequence, or at lay past its end; *c is left unwritten.
    return 0;
}

bool utf8_is_valid(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const size_t length = utf8_decode_at(bytes, i, &c);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

void utf8_append(std::string& out, char32_t c) {
    // Replaced before the length is chosen, so U+FFFD takes the three-byte branch as EF BF BD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
