// How tavrin-cli tells the user: every error on standard error as
// "tavrin-cli: FILE: reason", the report of a finished command, and a
// progress line that is drawn only on a terminal.
#pragma once

#include <string>

// The file that the work in hand reads or writes, named by every message
// that the commands give meanwhile; "" names none.
void cli_set_file(const std::string& file);
const std::string& cli_file();
// "tavrin-cli: file: reason" (or without the file when it is "").
void cli_error(const std::string& file, const std::string& reason);
// The system's reason for the last failed call, as strerror gives it.
std::string cli_system_reason(int error_number);

// Takes over what the commands would show in windows: error boxes become
// messages, the status line becomes the report at the end, progress texts
// the progress line. Installed once at start; quiet drops the report.
void cli_install_front(bool quiet);
// Starts a new command's report; the status line's last text is then
// printed by cli_end_report().
void cli_begin_report();
void cli_end_report(bool succeeded);
// Whether any error was told since the report began, and its start.
bool cli_errors_told();
void cli_clear_errors();
// A message of one or more lines as one: "Field not found in .dbf file."
// and "PHONE" become "Field not found in .dbf file: PHONE".
std::string cli_one_line(const char* text);

// The progress line on standard error, while it is a terminal: a text, or a
// bar of done out of total. Drawn at most ten times a second.
void cli_progress_text(const std::string& text);
void cli_progress_bar(long done, long total);
void cli_progress_clear();
