#include "platform/profile_charset.h"

#include "bytes/code_pages.h"
#include "bytes/utf8.h"

bool profile_is_utf8(const std::string& bytes) { return utf8_is_valid(bytes); }

std::string profile_utf8_of(const std::string& cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (char byte : cp1252)
        utf8_append(out, code_page_to_unicode(CODE_PAGE_WINDOWS_1252, static_cast<unsigned char>(byte)));
    return out;
}

std::string profile_cp1252_of(const std::string& bytes) {
    if (!profile_is_utf8(bytes)) return bytes;
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        i += utf8_decode_at(bytes, i, &c);
        const int byte = code_page_from_unicode(CODE_PAGE_WINDOWS_1252, c);
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}
