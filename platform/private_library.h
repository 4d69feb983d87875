// Tavrin's own libraries that a program loads only when it first needs one:
// beside the program in the build folder, in Tavrin's private library folder
// when installed.
#pragma once

#include <string>

// The library of that file name for the program whose executable is at
// program_path, loaded; null, with the reason, when it cannot be.
void* open_private_library(const std::string& program_path, const char* file_name, std::string* reason);
