// Every read of a PhoneBook or dBASE file goes through one binary_reader: a
// read either fills all the bytes asked for or reports a short read, and
// after a short read every further read fails too, until the next seek. No
// length that a file gives is trusted with memory: bytes_into grows its
// string only by what the file really delivered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bytes/little_endian.h"
#include "cards/byte_stream.h"

class binary_reader {
public:
    explicit binary_reader(byte_stream& stream) : stream_(stream) {}

    bool bytes(void* destination, size_t size) {
        if (lost_) return false;
        if (size == 0) return true;
        if (stream_.read(destination, size) != size) lost_ = true;
        return !lost_;
    }

    bool u8(uint8_t& value) { return bytes(&value, 1); }

    // Multi-byte numbers are little-endian in both formats.
    bool u16(uint16_t& value) {
        uint8_t b[2];
        if (!bytes(b, sizeof b)) return false;
        value = le16(b);
        return true;
    }

    bool u32(uint32_t& value) {
        uint8_t b[4];
        if (!bytes(b, sizeof b)) return false;
        value = le32(b);
        return true;
    }

    // Appends size bytes to out, read in pieces, so that a length claimed by
    // a damaged file costs no more memory than the bytes that are there.
    bool bytes_into(std::string& out, size_t size) {
        char piece[4096];
        while (size > 0) {
            const size_t n = size < sizeof piece ? size : sizeof piece;
            if (!bytes(piece, n)) return false;
            out.append(piece, n);
            size -= n;
        }
        return true;
    }

    bool skip(size_t size) {
        char piece[4096];
        while (size > 0) {
            const size_t n = size < sizeof piece ? size : sizeof piece;
            if (!bytes(piece, n)) return false;
            size -= n;
        }
        return true;
    }

    // A position past the end is allowed; the read after it is short.
    bool seek(uint64_t offset) {
        lost_ = !stream_.seek(offset);
        return !lost_;
    }

private:
    byte_stream& stream_;
    bool lost_ = false;
};
