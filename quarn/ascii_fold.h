// Case folding as the whole system does it: the letters A to Z become a to z,
// and every other byte, those from 128 up included, stays itself.
#pragma once

inline unsigned char ascii_fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
