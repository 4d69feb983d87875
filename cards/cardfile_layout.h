// The Cardfile's field offsets and limits, in one place for the card store's
// reader and writer and for the viewer's document. The whole layout, with
// pictures and objects, is set out in cards/card_object.h.
#pragma once

#include <cstddef>
#include <cstdint>

// The header: a three-letter signature, then for RRG the ID of the last
// object made in the file, then the card count.
constexpr size_t CARDFILE_SIGNATURE_SIZE = 3;
constexpr size_t MGC_HEADER_SIZE = 5;
constexpr size_t RRG_HEADER_SIZE = 9;
constexpr size_t MGC_COUNT_FIELD = 3;
constexpr size_t RRG_LAST_ID_FIELD = 3;
constexpr size_t RRG_COUNT_FIELD = 7;

// An index entry: reserved bytes, the offset of the card's data block, a
// flag byte and the title field, one after the other.
constexpr size_t ENTRY_RESERVED_SIZE = 6;
constexpr size_t ENTRY_OFFSET_FIELD = 6;
constexpr size_t ENTRY_FLAG_FIELD = 10;
constexpr size_t ENTRY_TITLE_FIELD = 11;
constexpr size_t ENTRY_TITLE_FIELD_SIZE = 41;
constexpr size_t INDEX_ENTRY_SIZE = ENTRY_TITLE_FIELD + ENTRY_TITLE_FIELD_SIZE;
static_assert(ENTRY_OFFSET_FIELD == ENTRY_RESERVED_SIZE && ENTRY_FLAG_FIELD == ENTRY_OFFSET_FIELD + 4 &&
              ENTRY_TITLE_FIELD == ENTRY_FLAG_FIELD + 1 && INDEX_ENTRY_SIZE == 52);

// The object ID of an RRG card, after its object flag.
constexpr size_t RRG_OBJECT_ID_FIELD = 2;

// What the 16-bit text length field holds.
constexpr size_t CARDFILE_TEXT_LENGTH_LIMIT = 0xFFFF;

// Limits of Windows Cardfile: the cards of one file, the characters of a
// title (the rest of the title field is zero bytes), and the bytes of text
// that the program's commands read of a card.
constexpr int16_t CARDFILE_MAX_CARDS = 1260;
constexpr int16_t CARDFILE_MAX_TEXT = 440;
constexpr int CARDFILE_TITLE_CHARS = 40;
static_assert(CARDFILE_TITLE_CHARS + 1 == ENTRY_TITLE_FIELD_SIZE);
