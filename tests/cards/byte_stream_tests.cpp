// Reading streams: files held whole in memory and files too large for that,
// read in windows. Every read must give the file's bytes from where the
// stream stands, as many as the file holds there and never more.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cards/byte_stream.h"
#include "cards/cardfile.h"

namespace fs = std::filesystem;

namespace {

// A byte of its own for every offset, so a read from the wrong place shows.
char pattern_byte(uint64_t offset) { return static_cast<char>(offset * 131 + offset / 251); }

std::string pattern(uint64_t size) {
    std::string bytes(size, '\0');
    for (uint64_t k = 0; k < size; ++k) bytes[k] = pattern_byte(k);
    return bytes;
}

void put_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class ReadingStream : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/tavrin-stream-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override {
        CLEAR_CARDS();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    fs::path at(const char* name) const { return dir_ / name; }

    fs::path dir_;
};

constexpr uint64_t KIB = 1024;
constexpr uint64_t MIB = 1024 * KIB;

struct read_case {
    uint64_t offset;
    size_t size;
    size_t expected;  // bytes the read gives
};

TEST_F(ReadingStream, GivesTheFilesBytesFromWhereverItStands) {
    struct file_case {
        const char* name;
        uint64_t size;
        std::vector<read_case> reads;
    };
    // The large file holds more than one buffer and crosses window bounds.
    const uint64_t large = 2 * MIB + 777;
    const file_case files[] = {
        {"empty", 0, {{0, 1, 0}, {5, 0, 0}}},
        {"small", 1000, {{0, 10, 10}, {990, 20, 10}, {1000, 1, 0}, {1100, 1, 0}, {3, 997, 997}, {0, 0, 0}}},
        // Read whole before anything else, straight into the buffer; then
        // from the middle, and whole again.
        {"small read whole", 1000, {{0, 1010, 1000}, {500, 10, 10}, {0, 1000, 1000}, {1, 1000, 999}}},
        {"large",
         large,
         {{0, 10, 10},
          {256 * KIB - 5, 10, 10},
          {MIB - 3, 300 * KIB, 300 * KIB},
          {large - 4, 10, 4},
          {large, 1, 0},
          {large + 100, 1, 0},
          {2 * MIB - 1, 2, 2},
          // Back to the start once the windows have moved on.
          {5, 20, 20},
          {large - 1, 1, 1},
          {0, static_cast<size_t>(large + 10), static_cast<size_t>(large)}}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string bytes = pattern(f.size);
        put_file(at(f.name), bytes);
        auto stream = open_file_stream(at(f.name).c_str(), BYTE_STREAM_READ);
        ASSERT_NE(stream, nullptr);
        for (const auto& r : f.reads) {
            SCOPED_TRACE(testing::Message() << "at " << r.offset << ", " << r.size << " bytes");
            ASSERT_TRUE(stream->seek(r.offset));
            std::vector<char> got(r.size + 1, '\x5A');
            ASSERT_EQ(stream->read(got.data(), r.size), r.expected);
            EXPECT_EQ(std::string(got.data(), r.expected),
                      bytes.substr(std::min<uint64_t>(r.offset, f.size), r.expected));
            EXPECT_EQ(got[r.expected], '\x5A') << "written past what was read";
            EXPECT_EQ(stream->tell(), r.offset + r.expected);
        }
        EXPECT_FALSE(stream->seek(uint64_t{1} << 63));
        EXPECT_TRUE(stream->commit());
    }
}

// The reader's own pattern on a large file: an index entry, then a data block
// far away, then the next entry, each read where the last read left off.
TEST_F(ReadingStream, MovingBetweenFarPlacesKeepsEveryByte) {
    const uint64_t size = 3 * MIB + 5;
    const std::string bytes = pattern(size);
    put_file(at("far.bin"), bytes);
    auto stream = open_file_stream(at("far.bin").c_str(), BYTE_STREAM_READ);
    ASSERT_NE(stream, nullptr);
    for (uint64_t k = 0; k < 3000; ++k) {
        // Data blocks in the opposite order of the entries, as a file may hold them.
        for (const uint64_t offset : {5 + 52 * k, size - 1 - 1000 * k}) {
            char got[52];
            ASSERT_TRUE(stream->seek(offset));
            const size_t expected = std::min<uint64_t>(sizeof got, size - offset);
            ASSERT_EQ(stream->read(got, sizeof got), expected);
            ASSERT_EQ(std::string(got, expected), bytes.substr(offset, expected)) << "at " << offset;
        }
    }
}

TEST_F(ReadingStream, FileThatShrinksAfterOpeningEndsWhereItsBytesEnd) {
    for (const uint64_t size : {uint64_t{1000}, 2 * MIB}) {
        SCOPED_TRACE(size);
        const std::string bytes = pattern(size);
        put_file(at("shrinking"), bytes);
        auto stream = open_file_stream(at("shrinking").c_str(), BYTE_STREAM_READ);
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(truncate(at("shrinking").c_str(), 100), 0);
        char got[200];
        EXPECT_EQ(stream->read(got, sizeof got), 100u);
        EXPECT_EQ(std::string(got, 100), bytes.substr(0, 100));
        ASSERT_TRUE(stream->seek(size - 10));
        EXPECT_EQ(stream->read(got, sizeof got), 0u);

        // Read whole, as far as the file still goes.
        put_file(at("shrinking"), bytes);
        stream = open_file_stream(at("shrinking").c_str(), BYTE_STREAM_READ);
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(truncate(at("shrinking").c_str(), 100), 0);
        std::string whole(size, '\0');
        EXPECT_EQ(stream->read(whole.data(), whole.size()), 100u);
        EXPECT_EQ(whole.substr(0, 100), bytes.substr(0, 100));
        EXPECT_EQ(stream->tell(), 100u);
    }
}

// A Cardfile too large to be held whole: 1,260 cards with long texts, their
// data blocks megabytes away from the index.
TEST_F(ReadingStream, LargeCardfileReadsEveryCard) {
    std::vector<std::string> titles;
    for (int k = 0; k < CARDFILE_MAX_CARDS; ++k) {
        char title[16];
        std::snprintf(title, sizeof title, "Card %04d", k);
        titles.emplace_back(title);
        const std::string text(2000, static_cast<char>('a' + k % 26));
        ADD_CARD(title, text.c_str());
    }
    CARDFILE* out = OPEN_CARDFILE(at("large.crd").c_str(), 1);
    ASSERT_EQ(WRITE_CARDFILE(out), 0);
    CLOSE_CARDFILE(out);
    CLEAR_CARDS();
    ASSERT_GT(fs::file_size(at("large.crd")), 2 * MIB);

    CARDFILE* in = OPEN_CARDFILE(at("large.crd").c_str(), 0);
    ASSERT_EQ(READ_CARDFILE(in, 0), 0);
    CLOSE_CARDFILE(in);
    int k = 0;
    for (const CARD* c = first_card; c; c = c->next, ++k) {
        ASSERT_LT(k, CARDFILE_MAX_CARDS);
        EXPECT_EQ(c->title.get(), titles[static_cast<size_t>(k)]);
        EXPECT_EQ(c->text.get(), std::string(CARDFILE_MAX_TEXT, static_cast<char>('a' + k % 26)));
    }
    EXPECT_EQ(k, CARDFILE_MAX_CARDS);
}

}  // namespace
