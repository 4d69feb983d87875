// The one card list of the program: a doubly linked list of cards kept in
// title order, which every command fills, saves and empties again.
#pragma once

#include <cstdint>
#include <memory>

// A zero-terminated byte string owned by a card, allocated at exactly its
// length plus the terminator.
using CARD_STRING = std::unique_ptr<char[]>;

struct CARD {
    CARD* next = nullptr;
    CARD* prev = nullptr;
    int16_t linked = 0;    // 1 while the card is in the card list
    int16_t selected = 0;  // non-zero: written by the next save
    CARD_STRING title;
    CARD_STRING text;  // none counts as an empty text everywhere
    uint16_t picture_size = 0;
    std::unique_ptr<uint8_t[]> picture;
};

// INSERT_CARD flags.
constexpr int16_t IC_DUPLICATE_TEST = 1;
constexpr int16_t IC_CASE = 2;
constexpr int16_t IC_TITLES = 4;
constexpr int16_t IC_FIRST_LINES = 8;
constexpr int16_t IC_TEXTS = 16;

extern CARD* first_card;

// A card's title and text. A card without a text (or, after a failed copy,
// without a title) reads as the empty string in every comparison and length.
inline const char* CARD_TITLE(const CARD* card) { return card->title ? card->title.get() : ""; }
inline const char* CARD_TEXT(const CARD* card) { return card->text ? card->text.get() : ""; }

using CARD_FILTER = int16_t (*)(CARD* card);

CARD* NEW_CARD();
CARD* ADD_CARD(const char* title, const char* text);
int16_t SET_CARD_TITLE(CARD* card, const char* title);
int16_t SET_CARD_TEXT(CARD* card, const char* text);
CARD* INSERT_CARD(CARD* card, int16_t flags);
int16_t COPY_CARD(CARD* destination, const CARD* source);
void DELETE_CARD(CARD* card);
int16_t MARK_CARDS(CARD_FILTER filter);
// The count is as wide as the list can be long: a list may hold more
// selected cards than a 16-bit count can, and every save and report that
// counts them must see them all.
long COUNT_MARKED(CARD* start);
CARD* FIRST_MARKED(CARD* start);
CARD* NEXT_MARKED(CARD* card);
void CLEAR_CARDS();
int LINE_COMPARE(const char* a, const char* b);
int LINE_COMPARE_NO_CASE(const char* a, const char* b);
