// The PhoneBook reader on any bytes: the header, then entries up to the end
// record or the end of the bytes, each read in bounded steps and made into a
// card within the title and text limits under every title format.
#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/binary_reader.h"
#include "convert/pbk_import.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    memory_files disk;
    disk.put("in.pbk", std::string(reinterpret_cast<const char*>(data), size));
    std::unique_ptr<byte_stream> file = open_byte_stream("in.pbk", BYTE_STREAM_READ);
    binary_reader stream(*file);
    PBK_HEADER header;
    if (PBK_READ_HEADER(&header, stream) != 0) return 0;
    PBK_RECORD record;
    std::string title, text;
    // Every entry takes at least its type and length bytes from the file.
    for (size_t entries = 0;; ++entries) {
        FUZZ_CHECK(entries <= size / 3);
        const int16_t read = PBK_READ_RECORD(&record, stream);
        FUZZ_CHECK(read == PBK_ENTRY || read == PBK_END || read == PBK_UNREADABLE);
        if (read != PBK_ENTRY) break;
        FUZZ_CHECK(record.name.size() == record.name_length);
        FUZZ_CHECK(record.number.size() == record.number_length);
        for (int16_t format : {int16_t{0}, int16_t{1}, int16_t{2}}) {
            PBK_ENTRY_CARD(record, format, title, text);
            FUZZ_CHECK(title.size() <= static_cast<size_t>(PBK_TITLE_CHARS));
            FUZZ_CHECK(text.size() <= static_cast<size_t>(PBK_TEXT_BYTES));
        }
    }
    return 0;
}
