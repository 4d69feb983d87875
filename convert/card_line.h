// One card as a line of delimited text, as the text export and the clipboard
// copy both write it: the title, the delimiter, then the text with each CR
// and the byte after it (the LF of the pair) replaced by one delimiter. The
// line end is the writer's.
#pragma once

#include <cstddef>

struct CARD;

// The number of cards that a walk from first_card with NEXT_MARKED gives,
// as both writers walk the list.
long count_line_cards();
// The bytes of the card's line, without its line end.
size_t card_line_length(const CARD* card);
// Writes them at out and gives the byte after the last one.
char* put_card_line(const CARD* card, unsigned char delimiter, char* out);
