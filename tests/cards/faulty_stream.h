// Fault injection for writers: while a faulty_streams scope is alive, every
// stream opened for writing through open_byte_stream is a real file stream
// that stores only the first N bytes asked of it, or fails at its commit, or
// cannot be opened at all. Any writer of the program can be tested with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "cards/byte_stream.h"

struct fault_plan {
    size_t bytes_stored = std::numeric_limits<size_t>::max();  // then writes fail
    bool fail_commit = false;                                  // the flush, sync or close fails
    bool fail_open = false;                                    // the file cannot be created
    int streams_before = 0;                                    // this many writing streams work normally first
};

class faulty_stream final : public byte_stream {
public:
    faulty_stream(std::unique_ptr<byte_stream> inner, const fault_plan& plan) : inner_(std::move(inner)), plan_(plan) {}

    size_t read(void* buffer, size_t size) override { return inner_->read(buffer, size); }
    size_t write(const void* data, size_t size) override {
        const size_t room = plan_.bytes_stored - written_;
        const size_t stored = inner_->write(data, size < room ? size : room);
        written_ += stored;
        return stored;
    }
    bool seek(uint64_t offset) override { return inner_->seek(offset); }
    uint64_t tell() override { return inner_->tell(); }
    bool commit() override {
        if (!plan_.fail_commit) return inner_->commit();
        inner_->discard();
        return false;
    }
    void discard() override { inner_->discard(); }

private:
    std::unique_ptr<byte_stream> inner_;
    fault_plan plan_;
    size_t written_ = 0;
};

class faulty_streams {
public:
    explicit faulty_streams(const fault_plan& plan) {
        current() = plan;
        previous_ = set_byte_stream_opener(open);
    }
    ~faulty_streams() { set_byte_stream_opener(previous_); }
    faulty_streams(const faulty_streams&) = delete;
    faulty_streams& operator=(const faulty_streams&) = delete;

private:
    static fault_plan& current() {
        static fault_plan plan;
        return plan;
    }
    static std::unique_ptr<byte_stream> open(const char* path, int16_t mode) {
        if (mode != BYTE_STREAM_WRITE) return open_file_stream(path, mode);
        if (current().streams_before > 0) {
            --current().streams_before;
            return open_file_stream(path, mode);
        }
        if (current().fail_open) return nullptr;
        auto inner = open_file_stream(path, mode);
        if (!inner) return nullptr;
        return std::make_unique<faulty_stream>(std::move(inner), current());
    }

    byte_stream_opener previous_;
};
