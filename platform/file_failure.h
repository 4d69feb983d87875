// Why a file could not be opened for reading or read, in the system's own
// words, for the messages that tell the user.
#pragma once

#include <string>

// The reason for a file at path that did not open for reading, from the
// error number that the failed call left: "Permission denied", "No such file
// or directory". A folder is "Is a directory" whatever the call said, and a
// pipe, a device or a socket, which the readers refuse, "Not a regular file".
std::string read_failure_reason(const char* path, int error);
// The reason for a read that failed on an open file.
std::string read_error_reason(int error);
// The reason as it stands inside a sentence, after a colon: its first
// letter small ("permission denied").
std::string reason_in_sentence(const std::string& reason);
