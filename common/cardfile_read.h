// Reading one named Cardfile into the card list, without a dialog: the part
// of the open step that the desktop runs after its file dialog and the
// command-line program runs on the files it is given.
#pragma once

#include <cstdint>
#include <string>

// Reads the Cardfile at path (a bare name in the current directory, or any
// path) with the INSERT_CARD flags. 0 when it was read whole; -1 after the
// error box has said why, and the status line under shown_name. The cards
// read before a failure stay in the list.
int16_t READ_CARDFILE_AT(const char* path, int16_t flags, const std::string& shown_name);
// The message of a Cardfile that cannot be opened, for a file that the
// caller could not even reach.
void REPORT_CARDFILE_UNOPENED(const std::string& shown_name);
