// The Merge and Extract commands of the "&Merge/Extract" menu and their
// option dialogs.
#pragma once

#include <cstdint>

#include "cards/card_list.h"

void MERGE_CARDFILES();
void MERGE_OPTIONS_DLG();
// The INSERT_CARD flags with which a merge reads its second Cardfile.
int16_t merge_second_flags(int16_t no_dup, int16_t criteria, int16_t no_case);

void EXTRACT_CARDS();
int16_t EXTRACT_FILTER(CARD* card);
void EXTRACT_OPTIONS_DLG();
