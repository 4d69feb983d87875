// The two steps through which every command reaches Cardfiles: choosing and
// reading one into the card list, and saving the selected cards.
#pragma once

#include <cstdint>

#include "toolkit/xvt.h"

// 0 when a Cardfile was chosen and read whole; -1 when none was chosen, or it
// could not be opened or read (after a message).
int16_t LOAD_CARDFILE_DLG(int16_t flags, const char* prompt);
// 1 when the user chose a file (".crd" added to a name without extension).
int16_t SAVE_CARDFILE_DLG(S_FILESPEC* spec, const char* prompt);
// Writes the selected cards to one or more Cardfiles that the user names and,
// when offer is non-zero, offers to start the viewer on the first.
void SAVE_CARDS(int16_t offer);
