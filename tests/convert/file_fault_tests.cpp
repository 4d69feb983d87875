// The converters' readers on real files while each call on the file layer
// fails in turn (the open, each read, each move, the close): a reader ends in
// a refusal or with less than the whole file, as a damaged file does, or it
// reads all of it; it never reads something else, and leaves no file open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "convert/binary_reader.h"
#include "convert/charset.h"
#include "convert/dbf_reader.h"
#include "convert/pbk_import.h"
#include "convert/text_import.h"
#include "convert/text_stream.h"
#include "tests/support/file_faults.h"

namespace fs = std::filesystem;

namespace {

std::string fixture(const char* name) { return (fs::path(TAVRIN_CONVERT_FIXTURES) / name).string(); }

size_t open_descriptors() {
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// What a reader made of the file: its pieces in order, and whether it
// reached the file's end as the format has it.
struct reading {
    std::vector<std::string> pieces;
    bool whole = false;
};

reading read_dbf(const std::string& path) {
    reading r;
    DBF_FILE* file = DBF_OPEN(path.c_str());
    if (DBF_STATUS(file) == 0 && DBF_RECORDS_PRESENT(file)) {
        r.whole = true;
        for (uint32_t j = 0; j < DBF_RECORD_COUNT(file); ++j) {
            if (DBF_READ_RECORD(file, j) != 0) {
                r.whole = false;
                break;
            }
            std::string record;
            for (int16_t i = 0; i < file->field_count; ++i) record += std::string(DBF_FIELD_VALUE(file, i)) + '|';
            r.pieces.push_back(record);
        }
    }
    DBF_CLOSE(file);
    return r;
}

reading read_pbk(const std::string& path) {
    reading r;
    std::unique_ptr<byte_stream> file = open_byte_stream(path.c_str(), BYTE_STREAM_READ);
    if (!file) return r;
    binary_reader in(*file);
    PBK_HEADER header;
    if (PBK_READ_HEADER(&header, in) != 0) return r;
    PBK_RECORD record;
    for (;;) {
        const int16_t got = PBK_READ_RECORD(&record, in);
        if (got != PBK_ENTRY) {
            r.whole = got == PBK_END;
            return r;
        }
        r.pieces.push_back(record.name + '|' + record.number + '|' + record.address);
    }
}

reading read_text(const std::string& path) {
    reading r;
    std::unique_ptr<text_stream> stream = open_text_stream(path.c_str(), TEXT_CHARSET_UTF8);
    if (!stream) return r;
    while (READ_TEXT_LINE(stream.get()) == 0) r.pieces.push_back(text_line);
    r.whole = !stream->failed();
    return r;
}

TEST(file_faults, every_call_failing_in_turn_ends_a_reader_as_a_damaged_file_does) {
    const fs::path dir = fs::temp_directory_path() / ("tavrin-reader-faults-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // A text file larger than the stream's buffer, so that it takes reads.
    const std::string text_path = (dir / "lines.txt").string();
    {
        std::string lines;
        for (int k = 0; k < 6000; ++k) lines += "Card " + std::to_string(k) + "\tline one\tline two\r\n";
        FILE* f = std::fopen(text_path.c_str(), "wb");
        std::fwrite(lines.data(), 1, lines.size(), f);
        std::fclose(f);
    }
    const struct {
        const char* what;
        std::string path;
        reading (*read)(const std::string&);
    } readers[] = {
        {"dBASE", fixture("people.dbf"), read_dbf},
        {"dBASE with a memo field", fixture("members.dbf"), read_dbf},
        {"PhoneBook", fixture("phone.pbk"), read_pbk},
        {"delimited text", text_path, read_text},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.what);
        const reading whole = r.read(r.path);
        ASSERT_TRUE(whole.whole);
        ASSERT_FALSE(whole.pieces.empty());
        const std::string watched = fs::path(r.path).parent_path().string();
        const size_t descriptors = open_descriptors();
        for (int n = 1;; ++n) {
            reading got;
            std::string call;
            {
                file_faults faults(watched, n);
                got = r.read(r.path);
                call = faults.failed_call();
            }
            if (call.empty()) {
                EXPECT_TRUE(got.whole);
                EXPECT_EQ(got.pieces, whole.pieces);
                break;
            }
            SCOPED_TRACE("call " + std::to_string(n) + ": " + call);
            if (got.whole) {
                EXPECT_EQ(got.pieces, whole.pieces);
            }
            ASSERT_LE(got.pieces.size(), whole.pieces.size());
            EXPECT_TRUE(std::equal(got.pieces.begin(), got.pieces.end(), whole.pieces.begin()));
            EXPECT_EQ(open_descriptors(), descriptors);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
