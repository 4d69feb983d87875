// The card list: insertion in title order with the duplicate test, the walks
// over selected cards, and the two line comparers everything sorts by. The
// index beside the list (cards/card_index.h) finds where an insertion stops;
// every operation here that links, unlinks or retitles a card tells it.
#include "cards/card_list.h"

#include <climits>
#include <cstring>
#include <new>

#include "bytes/line_compare.h"
#include "cards/card_index.h"

CARD* first_card = nullptr;

namespace {

// A copy of exactly the string's length plus its terminator; none when memory
// runs out.
CARD_STRING copy_string(const char* s) {
    const size_t size = std::strlen(s) + 1;
    CARD_STRING copy(new (std::nothrow) char[size]);
    if (copy) std::memcpy(copy.get(), s, size);
    return copy;
}

using line_compare::compare_lines;
using line_compare::folded_byte;
using line_compare::signed_byte;

using comparer = int (*)(const char*, const char*);

// The first lines of two texts, compared as if each were cut at its first
// carriage return.
int first_lines_compare(bool with_case, const char* a, const char* b) {
    return with_case ? compare_lines<signed_byte>(a, b, true) : compare_lines<folded_byte>(a, b, true);
}

void link_before(CARD* card, CARD* stop) {
    card->prev = stop->prev;
    if (stop->prev) stop->prev->next = card;
    card->next = stop;
    stop->prev = card;
    if (stop == first_card) first_card = card;
}

void link_after(CARD* card, CARD* tail) {
    tail->next = card;
    card->prev = tail;
}

// The walk itself, for a list whose index was dropped when memory ran out.
CARD* walk_to_stop(const char* title, comparer compare, CARD*& tail) {
    for (CARD* c = first_card; c; c = c->next) {
        if (compare(title, CARD_TITLE(c)) <= 0) return c;
        tail = c;
    }
    return nullptr;
}

// Tells the index when a linked card's title was replaced in place, on every
// way out of the function that replaces it.
struct title_change {
    CARD* card;
    ~title_change() {
        if (card->linked) card_index::title_changed(card);
    }
};

}  // namespace

int LINE_COMPARE(const char* a, const char* b) { return compare_lines<signed_byte>(a ? a : "", b ? b : "", false); }

int LINE_COMPARE_NO_CASE(const char* a, const char* b) {
    return compare_lines<folded_byte>(a ? a : "", b ? b : "", false);
}

CARD* NEW_CARD() { return new (std::nothrow) CARD; }

CARD* ADD_CARD(const char* title, const char* text) {
    CARD* card = NEW_CARD();
    if (!card) return nullptr;
    card->selected = 1;
    card->title = copy_string(title ? title : "");
    if (text) card->text = copy_string(text);
    if (!card->title || (text && !card->text)) {
        DELETE_CARD(card);
        return nullptr;
    }
    INSERT_CARD(card, 0);
    return card;
}

// A none string leaves the field without a value, which reads as empty.
int16_t SET_CARD_TITLE(CARD* card, const char* title) {
    const title_change change{card};
    card->title.reset();
    if (!title) return 0;
    card->title = copy_string(title);
    return card->title ? 0 : -1;
}

int16_t SET_CARD_TEXT(CARD* card, const char* text) {
    card->text.reset();
    if (!text) return 0;
    card->text = copy_string(text);
    return card->text ? 0 : -1;
}

CARD* INSERT_CARD(CARD* card, int16_t flags) {
    // Unlinked until it has its place, and selected like every new card.
    card->linked = 0;
    card->selected = 1;
    // Whatever the index still held belonged to a list that is gone.
    if (!first_card) {
        card_index::reset();
        first_card = card;
        card->linked = 1;
        card_index::card_linked(card, nullptr, false);
        return nullptr;
    }
    // The one comparer governs the order and every criterion.
    const bool with_case = (flags & IC_CASE) != 0;
    const comparer compare = with_case ? LINE_COMPARE : LINE_COMPARE_NO_CASE;
    const char* title = CARD_TITLE(card);
    // The index names the card where the walk from first_card would stop,
    // and the last card as the tail when it would pass them all.
    CARD* stop = nullptr;
    CARD* tail = nullptr;
    if (card_index::in_use()) {
        stop = card_index::find_stop(title, with_case);
        if (!stop) tail = card_index::last_card();
    } else {
        stop = walk_to_stop(title, compare, tail);
    }
    // The stop card is a duplicate unless a criterion the flags ask for finds a difference.
    if ((flags & IC_DUPLICATE_TEST) && stop) {
        const char* text = CARD_TEXT(card);
        const char* stop_text = CARD_TEXT(stop);
        bool different = false;
        if (flags & IC_TITLES) different = different || compare(title, CARD_TITLE(stop)) != 0;
        if (flags & IC_FIRST_LINES) different = different || first_lines_compare(with_case, text, stop_text) != 0;
        if (flags & IC_TEXTS) different = different || compare(text, stop_text) != 0;
        if (!different) return stop;
    }
    // Link the card in before the stop card, or after the tail when it sorts last.
    if (stop)
        link_before(card, stop);
    else
        link_after(card, tail);
    card_index::card_linked(card, stop, with_case);
    // The card now belongs to the list.
    card->linked = 1;
    return nullptr;
}

int16_t COPY_CARD(CARD* destination, const CARD* source) {
    // The destination keeps its place in the list, whatever its new title.
    const title_change change{destination};
    // Drop the destination's title, text and picture.
    destination->title.reset();
    destination->text.reset();
    destination->picture.reset();
    destination->picture_size = 0;
    // Copy the title, when the source has one.
    if (source->title) {
        destination->title = copy_string(source->title.get());
        if (!destination->title) return -1;
    }
    // Copy the text, when the source has one.
    if (source->text) {
        destination->text = copy_string(source->text.get());
        if (!destination->text) return -1;
    }
    // Copy the picture bytes; a source without a picture leaves none.
    if (source->picture_size != 0 && source->picture) {
        destination->picture.reset(new (std::nothrow) uint8_t[source->picture_size]);
        if (!destination->picture) return -1;
        std::memcpy(destination->picture.get(), source->picture.get(), source->picture_size);
        destination->picture_size = source->picture_size;
    }
    // The selection goes with the contents.
    destination->selected = source->selected;
    return 0;
}

void DELETE_CARD(CARD* card) {
    if (!card) return;
    if (card->linked) {
        card_index::card_unlinking(card);
        if (card->prev) card->prev->next = card->next;
        if (card->next) card->next->prev = card->prev;
        if (card == first_card) first_card = card->next;
    }
    delete card;  // the title, text and picture go with it
}

int16_t MARK_CARDS(CARD_FILTER filter) {
    for (CARD* c = first_card; c; c = c->next) c->selected = filter(c);
    return 0;
}

long COUNT_MARKED(CARD* start) {
    long count = 0;
    for (CARD* c = start ? start : first_card; c; c = c->next)
        if (c->selected) ++count;
    return count;
}

CARD* FIRST_MARKED(CARD* start) {
    for (CARD* c = start ? start : first_card; c; c = c->next)
        if (c->selected) return c;
    return nullptr;
}

CARD* NEXT_MARKED(CARD* card) {
    for (CARD* c = card->next; c; c = c->next)
        if (c->selected) return c;
    return nullptr;
}

void CLEAR_CARDS() {
    // Forgotten whole at once rather than card by card.
    card_index::reset();
    CARD* c = first_card;
    while (c) {
        CARD* next = c->next;
        DELETE_CARD(c);
        c = next;
    }
    first_card = nullptr;
}
