#include "platform/file_name_text.h"

#include "bytes/code_pages.h"
#include "bytes/utf8.h"

std::string file_name_to_card_text(const std::string& bytes, uint16_t code_page, size_t* replaced) {
    size_t unshown = 0;
    std::string text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        char32_t c = 0;
        size_t length = utf8_decode_at(bytes, at, &c);
        if (length == 0) {
            text += '?';
            ++unshown;
            ++at;
            continue;
        }
        const int byte = code_page_from_unicode(code_page, c);
        text += byte < 0 ? '?' : char(byte);
        unshown += byte < 0 ? 1 : 0;
        at += length;
    }
    if (replaced != nullptr) *replaced += unshown;
    return text;
}
