// A byte_stream over bytes in memory, for feeding the readers a file that a
// test or a fuzz target built or damaged.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "cards/byte_stream.h"

class memory_stream final : public byte_stream {
public:
    explicit memory_stream(std::string bytes) : bytes_(std::move(bytes)) {}

    size_t read(void* buffer, size_t size) override {
        const size_t left = at_ < bytes_.size() ? bytes_.size() - at_ : 0;
        const size_t n = size < left ? size : left;
        if (n > 0) std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    size_t write(const void*, size_t) override { return 0; }
    bool seek(uint64_t offset) override {
        at_ = offset;
        return true;
    }
    uint64_t tell() override { return at_; }
    bool commit() override { return true; }
    void discard() override {}

private:
    std::string bytes_;
    uint64_t at_ = 0;
};

inline std::unique_ptr<byte_stream> memory_file(const std::string& bytes) {
    return std::make_unique<memory_stream>(bytes);
}
