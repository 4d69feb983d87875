// Case folding as the whole system does it: the letters A to Z become a to z,
// and every other byte, those from 128 up included, stays itself. Titles,
// criteria, file patterns, profile keys and program names all fold by this
// one rule, so that no two places disagree on what "without case" means.
#pragma once

inline constexpr unsigned char ascii_fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

inline constexpr char ascii_fold(char c) { return static_cast<char>(ascii_fold(static_cast<unsigned char>(c))); }

// The way up, for names a file format keeps in capitals (dBASE field names):
// a to z only, as the fold.
inline constexpr char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
