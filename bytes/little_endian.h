// Multi-byte numbers in Cardfile, PhoneBook and dBASE files are
// little-endian: the reads and writes of 16 and 32 bits, over raw bytes, for
// every reader and writer of those formats.
#pragma once

#include <cstdint>
#include <string>

// The shift binds tighter than the or: bytes 34 12 read as 0x1234.
inline uint16_t le16(const unsigned char* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }

inline uint32_t le32(const unsigned char* b) {
    // Each byte is widened to unsigned 32 bits before its shift; as a plain int, a top byte of
    // 0x80 or more would be shifted into the sign bit.
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

// Going through unsigned char matters where char is signed: a byte such as 0xFF would otherwise
// widen to -1 and fill the upper bits.
inline uint16_t le16(const char* b) { return le16(reinterpret_cast<const unsigned char*>(b)); }
inline uint32_t le32(const char* b) { return le32(reinterpret_cast<const unsigned char*>(b)); }

// Writes exactly two bytes, for which the caller provides the room; b needs no alignment.
inline void put_le16(unsigned char* b, uint16_t v) {
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
}

inline void put_le32(unsigned char* b, uint32_t v) {
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
    b[2] = static_cast<unsigned char>(v >> 16);
    b[3] = static_cast<unsigned char>(v >> 24);
}

inline void put_le16(char* b, uint16_t v) { put_le16(reinterpret_cast<unsigned char*>(b), v); }
inline void put_le32(char* b, uint32_t v) { put_le32(reinterpret_cast<unsigned char*>(b), v); }

inline void append_le16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

inline void append_le32(std::string& out, uint32_t v) {
    // Low half first, so 0x12345678 is appended as 78 56 34 12.
    append_le16(out, static_cast<uint16_t>(v & 0xFFFF));
    append_le16(out, static_cast<uint16_t>(v >> 16));
}
