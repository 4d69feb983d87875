// The files that tavrin-cli reads and writes: inputs checked before the
// commands read them, so that a message gives the system's reason, and the
// selected cards written in the series of Cardfiles that the desktop uses.
#pragma once

#include <string>

#include "cli/cli_context.h"
#include "cli/cli_input.h"

// The Cardfile that -o names: ".crd" added to a name without extension.
std::string cli_cardfile_path(const std::string& path);

// Writes the selected cards of the card list to output (".crd" added to a
// name without extension) and, past the Cardfile's 1,260 cards, to its
// series (out2.crd, ...; out1-2.crd, ... after a digit). Every name is
// checked before the first byte is written: one that exists stops the save
// unless run.force, and one that this run wrote already always does.
// EXIT_OK, or EXIT_FAILED after telling why.
int cli_save_cards(const cli_run& run, const std::string& output);

// Whether a file of another kind may be written at path: not a folder, not
// a file of this run, and not an existing file unless run.force; false after
// telling why.
bool cli_output_allowed(const cli_run& run, const std::string& path);

// Writes the card list as delimited text to output, or to standard output
// for "-". An existing file is replaced only with run.force.
int cli_write_text(const cli_run& run, const std::string& output);
