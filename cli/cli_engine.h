// What the subcommands share around the engine: the settings made once per
// process, the libraries readied, and the options of a run handed on to
// the children that work on its inputs.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_context.h"

namespace CLI {
class App;
}

// Readies the engine for a subcommand: libquarn bound, the resources
// registered, the headless front installed and the settings made (the
// program's defaults, or the profile's with --settings). false after
// telling why it could not.
bool cli_engine_start(const cli_run& run);

// The options given to the subcommand sub (and to the program before it),
// without its operands and -o, as a child started on one input takes them.
std::vector<std::string> cli_given_options(const cli_run& run, const CLI::App& sub);

// A text of the shell's (UTF-8) as the Windows-1252 bytes a card holds:
// false, with the reason told as a usage error, for a character that
// Windows-1252 has not or a text longer than room - 1 bytes.
bool cli_card_text(const std::string& option, const std::string& utf8, char* out, size_t room);

// Reads one Cardfile into the card list: the input checked first, so that
// a message gives the system's reason, then read with the INSERT_CARD flags.
bool cli_read_cardfile(const std::string& path, int16_t flags);

// Runs work inside a report: its status line printed at the end when it
// succeeded, and EXIT_FAILED when it told any error.
int cli_reported(const std::function<int()>& work);
