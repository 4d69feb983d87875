// UTF-8, decoded by one set of rules wherever the program meets it (text
// files, the profile, file names, the clipboard): overlong forms, surrogates
// and values past U+10FFFF are malformed, and a malformed sequence ends at
// its longest well-formed start, so the byte that broke it starts anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One byte at a time, for streams that cannot look ahead.
class utf8_decoder {
public:
    static constexpr int32_t more = -1;     // the sequence wants further bytes
    static constexpr int32_t invalid = -2;  // this byte starts no sequence; it is taken
    static constexpr int32_t broken = -3;   // this byte broke the sequence; it is not taken

    // The code point that this byte completes, or one of the values above.
    int32_t feed(unsigned char b);
    // Whether a sequence is under way; one that the input ends is malformed.
    bool pending() const { return needed_ > 0; }

private:
    int needed_ = 0;
    uint32_t code_ = 0;
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF;
};

// The character that starts at bytes[at] and its length, or 0 when no
// well-formed sequence starts there.
size_t utf8_decode_at(std::string_view bytes, size_t at, char32_t* c);

// Whether every byte belongs to a well-formed character.
bool utf8_is_valid(std::string_view bytes);

// Appends the UTF-8 form of a code point (past U+10FFFF and surrogates
// become U+FFFD).
void utf8_append(std::string& out, char32_t c);
