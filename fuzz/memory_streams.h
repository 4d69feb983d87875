// Byte streams over memory for the fuzz targets: while a memory_files scope
// is alive, every stream the program opens through open_byte_stream reads the
// bytes the scope holds under that path, and every stream it writes stores
// its bytes there on commit. The program's own readers and writers run
// unchanged; only the file system is taken out of the loop, so that one run
// costs microseconds and leaves nothing on disk.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "cards/byte_stream.h"
#include "tests/support/memory_stream.h"

class memory_files {
public:
    memory_files() { previous_ = set_byte_stream_opener(open); }
    ~memory_files() {
        set_byte_stream_opener(previous_);
        files().clear();
    }
    memory_files(const memory_files&) = delete;
    memory_files& operator=(const memory_files&) = delete;

    void put(const std::string& path, std::string bytes) { files()[path] = std::move(bytes); }
    const std::string* get(const std::string& path) const {
        auto found = files().find(path);
        return found == files().end() ? nullptr : &found->second;
    }
    void remove(const std::string& path) { files().erase(path); }

private:
    class writing final : public byte_stream {
    public:
        explicit writing(std::string path) : path_(std::move(path)) {}
        size_t read(void*, size_t) override { return 0; }
        size_t write(const void* data, size_t size) override {
            if (at_ > bytes_.size()) bytes_.resize(at_);
            bytes_.replace(at_, size, static_cast<const char*>(data), size);
            at_ += size;
            return size;
        }
        bool seek(uint64_t offset) override {
            at_ = offset;
            return true;
        }
        uint64_t tell() override { return at_; }
        bool commit() override {
            files()[path_] = bytes_;
            return true;
        }
        void discard() override {}

    private:
        std::string path_;
        std::string bytes_;
        uint64_t at_ = 0;
    };

    static std::map<std::string, std::string>& files() {
        static std::map<std::string, std::string> all;
        return all;
    }
    static std::unique_ptr<byte_stream> open(const char* path, int16_t mode) {
        if (!path) return nullptr;
        if (mode == BYTE_STREAM_WRITE) return std::make_unique<writing>(path);
        auto found = files().find(path);
        if (found == files().end()) return nullptr;
        return std::make_unique<memory_stream>(found->second);
    }

    byte_stream_opener previous_;
};
