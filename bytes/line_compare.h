// The byte values and the walk of the two line comparers, LINE_COMPARE (with
// case) and LINE_COMPARE_NO_CASE, shared by the card list, its index and the
// viewer's document so that all of them order titles by one definition.
#pragma once

#include <cstdint>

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

// The comparer's order of a line's first eight bytes as one number, for
// sorting many lines: each byte as its value counted up from the comparer's
// lowest (lowest being value(0x80) with case and value(0xFF) without), the
// terminator or carriage return that ends the line as its own value, and the
// value of a terminator at every place after it. So two keys differ exactly
// where compare_lines would decide within those bytes, and when they are
// equal, compare_lines on the whole lines decides.
template <int (*value)(unsigned char), int lowest>
uint64_t head_key(const char* line) {
    const auto* p = reinterpret_cast<const unsigned char*>(line);
    uint64_t key = 0;
    bool ended = false;
    for (int i = 0; i < 8; ++i) {
        const unsigned char c = ended ? 0 : p[i];
        if (c == 0 || c == '\r') ended = true;
        key = (key << 8) | static_cast<uint64_t>(value(c) - lowest);
    }
    return key;
}

inline uint64_t head_key_with_case(const char* line) { return head_key<signed_byte, -128>(line); }
inline uint64_t head_key_no_case(const char* line) { return head_key<folded_byte, -1>(line); }

}  // namespace line_compare
