/*
 * Builds a Cardfile image in memory in two passes over the cards: header and index entries first,
 * then the text records in the same order, on which the offsets already written in the index
 * depend.
 */
#include "app/play/cardfile_bytes.h"

#include "bytes/little_endian.h"
#include "cards/cardfile_layout.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr size_t header_size = MGC_HEADER_SIZE;
constexpr size_t entry_size = INDEX_ENTRY_SIZE;
constexpr size_t title_field = ENTRY_TITLE_FIELD_SIZE;
constexpr size_t title_chars = CARDFILE_TITLE_CHARS;

void put16(std::string* out, uint32_t value) { append_le16(*out, uint16_t(value)); }
void put32(std::string* out, uint32_t value) { append_le32(*out, value); }

}  // namespace

std::string cardfile_bytes(const play_cards& cards) {
    std::string out = "MGC";
    put16(&out, uint32_t(cards.size()));
    uint32_t offset = uint32_t(header_size + entry_size * cards.size());
    for (const auto& [title, text] : cards) {
        out.append(6, '\0');
        put32(&out, offset);
        out.push_back('\0');
        std::string field = title.substr(0, title_chars);
        field.resize(title_field, '\0');
        out += field;
        // The 4 covers the two 16-bit fields before each text, so a 10-byte text puts the next
        // record 14 bytes on.
        offset += uint32_t(4 + text.size());
    }
    for (const auto& card : cards) {
        put16(&out, 0);
        put16(&out, uint32_t(card.second.size()));
        out += card.second;
    }
    return out;
}

play_card fill_card(int k) {
    char title[32];
    // Zero padding makes title order match number order up to 9999: "Card 0009" sorts before "Card
    // 0010".
    std::snprintf(title, sizeof title, "Card %04d", k);
    return {title, std::string("Text of ") + title + "\r\nsecond line"};
}
