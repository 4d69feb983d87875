// The inputs of tavrin-cli, checked before a command reads them, so that a
// message gives the system's reason.
#pragma once

#include <string>

// Whether path is a regular file that can be read; otherwise the reason is
// told ("No such file or directory", "Is a directory", "Not a regular
// file", "Permission denied").
bool cli_input_readable(const std::string& path);
// Whether path is a directory that can be read.
bool cli_folder_readable(const std::string& path);
