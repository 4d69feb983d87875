#include "convert/format_cards.h"

#include "bytes/utf8.h"

bool read_as_utf8(std::string_view* bytes, text_encoding encoding) {
    const bool bom = bytes->substr(0, 3) == "\xEF\xBB\xBF";
    bool utf8 =
        encoding == text_encoding::utf8 || (encoding == text_encoding::automatic && (bom || utf8_is_valid(*bytes)));
    if (utf8 && bom) bytes->remove_prefix(3);
    return utf8;
}
