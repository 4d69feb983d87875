// The Windows profile services over INI files. The main profile (WIN.INI) is
// win.ini in tavrin/ under the user's configuration directory; a private
// profile named by a relative path lives in that same folder.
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
