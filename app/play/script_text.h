// How the scripted user writes bytes and windows in what it tells (as a
// script would write them), and reads and checks a file's bytes.
#pragma once

#include "toolkit/xvt_qt.h"

#include <string>

class QString;

namespace script {

// The bytes in double quotes, with the script's escapes for a quote, a
// backslash, a line end, a tab and any byte outside printable ASCII.
std::string quote_text(const std::string& bytes);
std::string quote_text(const QString& text);

// A window as the user reads it: "dialog 5010", "the open-file dialog
// \"Output Cardfile\"". title is the prompt, question or message the window
// is known by; rid names a resource dialog.
std::string window_name(xvt_modal_kind kind, int rid, const std::string& title);

// The whole file; false when it cannot be read.
bool read_file_bytes(const std::string& path, std::string* bytes);

// The file at path exists and can be read; otherwise the problem says so.
bool file_readable(const std::string& path, std::string* problem);

// The file at path holds exactly want; otherwise the problem says that it
// cannot be read, or where the bytes first differ.
bool file_holds(const std::string& path, const std::string& want, std::string* problem);

}  // namespace script
