/*
 * Puts converted cards with their pictures into the card list, and decides whether a file's bytes
 * are read as UTF-8.
 */
#include "convert/format_cards.h"

#include <cstring>
#include <new>

#include "bytes/utf8.h"

CARD* ADD_IMPORTED_CARD(const imported_card& imported) {
    CARD* card = ADD_CARD(imported.title.c_str(), imported.text.c_str());
    // The uint16_t cast below would turn 65,536 into 0, so a larger object is dropped and its card
    // stays, without it.
    if (!card || imported.object.empty() || imported.object.size() > UINT16_MAX) return card;
    card->picture.reset(new (std::nothrow) uint8_t[imported.object.size()]);
    if (!card->picture) return card;
    std::memcpy(card->picture.get(), imported.object.data(), imported.object.size());
    card->picture_size = uint16_t(imported.object.size());
    return card;
}

bool read_as_utf8(std::string_view* bytes, text_encoding encoding) {
    const bool bom = bytes->substr(0, 3) == "\xEF\xBB\xBF";
    // A forced utf8 is not validated, so malformed bytes can reach the caller.
    bool utf8 =
        encoding == text_encoding::utf8 || (encoding == text_encoding::automatic && (bom || utf8_is_valid(*bytes)));
    if (utf8 && bom) bytes->remove_prefix(3);
    return utf8;
}
