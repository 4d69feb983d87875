// The one card list of the program: a doubly linked list of cards kept in
// title order, which every command fills, saves and empties again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A zero-terminated byte string owned by a card, allocated at exactly its
// length plus the terminator.
using CARD_STRING = std::unique_ptr<char[]>;

// Only the card list's functions change a card's title and text: a card
// that CARD_BATCH made holds them in its own allocation.
struct CARD {
    CARD* next = nullptr;
    CARD* prev = nullptr;
    int16_t linked = 0;       // 1 while the card is in the card list
    int16_t selected = 0;     // non-zero: written by the next save
    uint32_t index_node = 0;  // the card's node in the list's index, kept by the index alone
    CARD_STRING title;
    CARD_STRING text;  // none counts as an empty text everywhere
    uint16_t picture_size = 0;
    uint8_t in_block = 0;  // CARD_IN_BLOCK_*: strings that live in the card's own allocation
    std::unique_ptr<uint8_t[]> picture;

    ~CARD();
    // A card of CARD_BATCH may be one allocation larger than the card, freed
    // whole. Only DELETE_CARD deletes a card: one that lives in a slab of
    // cards has no allocation of its own.
    static void operator delete(void* card) { ::operator delete(card); }
};
constexpr uint8_t CARD_IN_BLOCK_TITLE = 1;
constexpr uint8_t CARD_IN_BLOCK_TEXT = 2;
constexpr uint8_t CARD_IN_SLAB = 4;  // the card's allocation is its place in a slab of CARD_BATCH cards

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

// New cards gathered for the list and put into it at once, as an import
// makes them: the list ends exactly as ADD_CARD of each card in the order
// they were added, each card then INSERT_CARD with the flags of insert(),
// leaves it (among equal titles the card inserted last stands first), but
// the cards are sorted once and the list and its index built in one pass,
// where an insertion after another pays for a descent of the index each.
// Each card is made with its title and text in one allocation, in list
// order, so that walking the list reads memory in order.
class CARD_BATCH {
public:
    CARD_BATCH() = default;
    CARD_BATCH(const CARD_BATCH&) = delete;
    CARD_BATCH& operator=(const CARD_BATCH&) = delete;
    ~CARD_BATCH() = default;  // cards never inserted are dropped

    // A card of this title and text (none for no text); false when memory
    // ran out, and the card is then not made, as ADD_CARD then makes none.
    bool add(const char* title, const char* text);
    // Cards added and not yet inserted.
    size_t size() const { return count_; }
    // Every card added goes into the list, and the batch is empty again.
    // With IC_DUPLICATE_TEST among the flags, or a list that the index no
    // longer knows to be in order, the cards go in one at a time, in the
    // order added (a duplicate is then dropped).
    void insert(int16_t flags = 0);

private:
    struct chunk_free {
        void operator()(char* bytes) const;
    };
    struct chunk {
        std::unique_ptr<char[], chunk_free> bytes;
        size_t size = 0;
        size_t used = 0;
    };
    // Each card as its title, a byte saying whether a text follows, and
    // the text, each zero-terminated, one after the other in chunks.
    std::vector<chunk> chunks_;
    size_t count_ = 0;
};
