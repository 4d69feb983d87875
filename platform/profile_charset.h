// The profile's text on disk is UTF-8, so that the user's editor and grep
// read it as text; the program's strings are Windows-1252. The conversion
// happens here, at the profile layer, and nowhere else.
#pragma once

#include <string>

bool profile_is_utf8(const std::string& bytes);

// Every one of the 255 non-zero bytes has its own character, so the way
// back gives the same bytes.
std::string profile_utf8_of(const std::string& cp1252);

// A value as it stands in the file: valid UTF-8 reads as the characters it
// holds, a character that Windows-1252 has no byte for becoming '?'; bytes
// that are not UTF-8 were written by an older version, in Windows-1252, and
// are taken as they are.
std::string profile_cp1252_of(const std::string& bytes);
