// The byte values and the walk of the two line comparers, LINE_COMPARE (with
// case) and LINE_COMPARE_NO_CASE, shared by the card list, its index and the
// viewer's document so that all of them order titles by one definition.
#pragma once

#include "bytes/ascii_fold.h"

namespace line_compare {

inline int signed_byte(unsigned char c) { return static_cast<signed char>(c); }

// A to Z only: accented capitals stay as they are. 0xFF folds to -1, below
// the terminator.
inline int folded_byte(unsigned char c) {
    if (c == 0xFF) return -1;
    return ascii_fold(c);
}

// Both comparers walk until string a holds a terminator or a carriage return,
// or the bytes differ, and return the difference there. With cut_at_cr each
// string's first carriage return reads as its terminator, which is what the
// first-line criterion compares, without writing into either text.
template <int (*value)(unsigned char)>
int compare_lines(const char* a, const char* b, bool cut_at_cr) {
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    bool a_cut = false;
    bool b_cut = false;
    for (;; ++pa, ++pb) {
        unsigned char ca = a_cut ? 0 : *pa;
        // b is never read past its own terminator: once a stops being equal
        // to b the walk ends, and b's terminator differs from a's non-zero byte.
        unsigned char cb = b_cut ? 0 : *pb;
        if (cut_at_cr && ca == '\r') {
            ca = 0;
            a_cut = true;
        }
        if (cut_at_cr && cb == '\r') {
            cb = 0;
            b_cut = true;
        }
        const int va = value(ca);
        const int vb = value(cb);
        if (ca == 0 || ca == '\r' || va != vb) return va - vb;
    }
}

}  // namespace line_compare
