// The dBASE reader on any bytes: the header and descriptors, then, when the
// file holds every record it counts, each record made into a card from all
// its fields, found by name as the import finds them, within the limits.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "convert/dbf_import.h"
#include "convert/dbf_reader.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    memory_files disk;
    disk.put("in.dbf", std::string(reinterpret_cast<const char*>(data), size));
    DBF_FILE* file = DBF_OPEN_STREAM(open_byte_stream("in.dbf", BYTE_STREAM_READ));
    FUZZ_CHECK(file != nullptr);
    if (DBF_STATUS(file) == 0 && DBF_RECORDS_PRESENT(file)) {
        FUZZ_CHECK(file->field_count >= 0 && file->field_count <= DBF_MAX_FIELDS);
        int16_t selected[DBF_MAX_FIELDS];
        int count = 0;
        for (int16_t i = 0; i < file->field_count; ++i) {
            char name[12] = {};
            std::memcpy(name, file->fields[i].name, sizeof file->fields[i].name);
            const int16_t found = DBF_FIND_FIELD(file, name);
            FUZZ_CHECK(found >= 0 && found <= i);
            selected[count++] = found;
        }
        // Records are at least a byte apart, so the file holds them all.
        FUZZ_CHECK(DBF_RECORD_COUNT(file) <= size);
        for (uint32_t j = 0; count > 0 && j < DBF_RECORD_COUNT(file); ++j) {
            FUZZ_CHECK(DBF_READ_RECORD(file, j) == 0);
            char title[DBF_TITLE_CHARS + 1];
            char text[DBF_TEXT_CHARS + 3];
            DBF_RECORD_CARD(file, selected, count, title, text);
            FUZZ_CHECK(std::strlen(title) <= static_cast<size_t>(DBF_TITLE_CHARS));
            FUZZ_CHECK(std::strlen(text) <= static_cast<size_t>(DBF_TEXT_CHARS + 2));
        }
        FUZZ_CHECK(DBF_FIELD_VALUE(file, -1) == nullptr && DBF_FIELD_VALUE(file, file->field_count) == nullptr);
    }
    DBF_CLOSE(file);
    return 0;
}
