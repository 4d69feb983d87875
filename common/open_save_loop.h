// The open and save loop through which every command reaches Cardfiles:
// choosing and reading one into the card list, and the dialogs that save the
// selected cards into one Cardfile or, past 1,260 cards, a series of them.
// The writing itself needs no dialog and lives in common/cardfile_parts.h.
#pragma once

#include <cstdint>

#include "toolkit/xvt.h"

// 0 when a Cardfile was chosen and read whole; -1 when none was chosen, or it
// could not be opened or read (after a message).
int16_t LOAD_CARDFILE_DLG(int16_t flags, const char* prompt);
// 1 when the user chose a file (".crd" added to a name without extension).
int16_t SAVE_CARDFILE_DLG(S_FILESPEC* spec, const char* prompt);
// Writes the selected cards to one or more Cardfiles that the user names (or,
// when asked to, that the output series names) and, when offer is non-zero,
// offers to start the viewer on the first.
void SAVE_CARDS(int16_t offer);
// The offer of SAVE_CARDS, for a command that wrote its Cardfile itself.
void OFFER_VIEWER(const S_FILESPEC& first);
