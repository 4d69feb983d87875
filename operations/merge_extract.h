// The Merge and Extract commands of the "&Merge/Extract" menu and their
// option dialogs.
#pragma once

#include <cstdint>

#include "cards/card_list.h"

void MERGE_CARDFILES();
void MERGE_OPTIONS_DLG();
// The INSERT_CARD flags with which a merge reads its second Cardfile.
int16_t merge_second_flags(int16_t no_dup, int16_t criteria, int16_t no_case);

// How Extract reads its source: of several cards under one title, ignoring
// case, only the longest text stays. The titles are compared, not only
// placed: a file whose cards are not in this comparer's order (one sorted
// with case, or by another program's collation) would otherwise lose every
// card that sorts before the one read ahead of it.
constexpr int16_t EXTRACT_READ_FLAGS = IC_DUPLICATE_TEST | IC_TITLES;

void EXTRACT_CARDS();
int16_t EXTRACT_FILTER(CARD* card);
void EXTRACT_OPTIONS_DLG();
