// The index beside the card list. It finds, in logarithmic time, the card at
// which a walk of INSERT_CARD from first_card would stop: the first card in
// list order whose title compares not less than a given title. It gives the
// walk's answer for either comparer on any list, also one that is not in
// order under that comparer (a list filled with both comparers, or a card
// whose title COPY_CARD changed in place).
//
// Only the card list's own operations call these; the list itself stays the
// one record of the order, and the index follows it.
#pragma once

#include <cstddef>

#include "cards/card_list.h"

namespace card_index {

// False once memory for the index ran out: it then holds nothing, and the
// list is walked until it is empty again.
bool in_use();

// The first card in list order whose title compares not less than title, or
// none when every card's title compares less.
CARD* find_stop(const char* title, bool with_case);

// The last card of the list; none when the list is empty.
CARD* last_card();

// The card has just been linked into the list right before stop, or at the
// end when stop is none, stop being where find_stop ended for the card's
// title under that comparer.
void card_linked(CARD* card, CARD* stop, bool with_case);

// The card is about to leave the list.
void card_unlinking(CARD* card);

// The title of a linked card has changed where it stands.
void title_changed(CARD* card);

// Whether the index knows the list to be in order under the comparer: false
// also while the index is not in use.
bool in_order(bool with_case);

// Cards the index holds.
size_t size();

// The list has just been linked anew, whole (CARD_BATCH): the index forgets
// what it held and is built again over the list from first_card, in one pass
// that takes linear time.
void rebuild();

// The list is empty, or about to be emptied whole: forget every card.
void reset();

// Bytes the index holds in memory, for the benchmark's figure per card.
size_t memory_bytes();

}  // namespace card_index
