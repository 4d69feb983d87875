// The Windows profile services over INI files. The main profile (WIN.INI) is
// win.ini in tavrin/ under the user's configuration directory; a private
// profile named by a relative path lives in that same folder. The files are
// UTF-8; names and values cross these calls in Windows-1252.
#pragma once

#include <cstdint>
#include <string>

std::string profile_directory();  // $XDG_CONFIG_HOME/tavrin, or ~/.config/tavrin

int GetProfileInt(const char* section, const char* key, int dflt);
int GetProfileString(const char* section, const char* key, const char* dflt, char* destination, int size);
int WriteProfileString(const char* section, const char* key, const char* value);

int GetPrivateProfileInt(const char* section, const char* key, int dflt, const char* file);
int GetPrivateProfileString(const char* section, const char* key, const char* dflt, char* destination,
                            int size, const char* file);
int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);

// A batch of profile calls: while one is open, each file is read once and
// every write is kept in memory (later reads see it); closing the outermost
// batch puts all of a file's writes into it in one rewrite under one lock,
// and leaves a file alone whose text would not change. Batches nest.
void profile_begin_batch();
void profile_end_batch();

class profile_batch {
public:
    profile_batch() { profile_begin_batch(); }
    ~profile_batch() { profile_end_batch(); }
    profile_batch(const profile_batch&) = delete;
    profile_batch& operator=(const profile_batch&) = delete;
};

// A value that holds a path in the file system's own bytes, kept in the main
// profile without the Windows-1252 conversion. A path that is not UTF-8 is
// written with escapes, so that the file stays UTF-8. "" when absent.
std::string profile_read_path(const char* section, const char* key);
bool profile_write_path(const char* section, const char* key, const std::string& path);
