// The Windows profile services over INI files. The main profile (WIN.INI) is
// win.ini in tavrin/ under the user's configuration directory; a private
// profile named by a relative path lives in that same folder. The files are
// UTF-8; names and values cross these calls in Windows-1252.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

std::string profile_directory();  // $XDG_CONFIG_HOME/tavrin, or ~/.config/tavrin

int GetProfileInt(const char* section, const char* key, int dflt);
int GetProfileString(const char* section, const char* key, const char* dflt, char* destination, int size);
int WriteProfileString(const char* section, const char* key, const char* value);

int GetPrivateProfileInt(const char* section, const char* key, int dflt, const char* file);
int GetPrivateProfileString(const char* section, const char* key, const char* dflt, char* destination, int size,
                            const char* file);
int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);

// A batch of profile calls: while one is open, each file is read once and
// every write is kept in memory (later reads see it); closing the outermost
// batch puts all of a file's writes into it in one rewrite under one lock,
// and leaves a file alone whose text would not change. Batches nest.
// profile_end_batch gives false when a rewrite that it made failed.
void profile_begin_batch();
bool profile_end_batch();

class profile_batch {
public:
    profile_batch() { profile_begin_batch(); }
    ~profile_batch() { end(); }
    profile_batch(const profile_batch&) = delete;
    profile_batch& operator=(const profile_batch&) = delete;
    // Ends the batch before the scope does; false when its rewrite failed.
    bool end() {
        if (ended) return true;
        ended = true;
        return profile_end_batch();
    }

private:
    bool ended = false;
};

// Why the last write of a profile that failed did so: the file and the
// system's reason ("…/win.ini: No space left on device"); "" before any.
std::string profile_write_failure();

// The same, nothing when absent.
std::optional<std::string> profile_stored_path(const char* section, const char* key);

// A path kept as a value in the same way, which older versions stored as
// text, through the Windows-1252 conversion: "CafÃ©/" for the bytes of
// "Café/", or the bytes themselves in a profile that was not yet UTF-8.
// Such a value reads back as the path's bytes; nothing when absent.
std::optional<std::string> profile_read_text_path(const char* section, const char* key);

// Sets key to value (Windows-1252, as WriteProfileString takes it) only
// where the main profile does not hold the key when the write is made, so
// that a value another program wrote in the meantime stays.
int profile_add_string(const char* section, const char* key, const char* value);

// A value that holds a path in the file system's own bytes, kept in the main
// profile without the Windows-1252 conversion: a UTF-8 name reads in the
// file as itself, and a path that is not UTF-8 is written with escapes, so
// that the file stays UTF-8. "" when absent. With only_if_absent, as
// profile_add_string.
std::string profile_read_path(const char* section, const char* key);
bool profile_write_path(const char* section, const char* key, const std::string& path, bool only_if_absent = false);
