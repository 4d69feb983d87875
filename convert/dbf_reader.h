// The dBASE (".dbf") reader: the header, the field descriptors and one record
// at a time, each field taken as its stored characters whatever its type.
// It needs no windows, so anything that has a file can use it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class byte_stream;

constexpr int DBF_MAX_FIELDS = 50;

struct DBF_FIELD {
    char name[11] = {};  // up to the first zero byte, all 11 at most
    uint8_t type = 0;
    uint16_t length = 0;
    uint16_t decimals = 0;
    // length + 1 bytes: the field's bytes of the record read last, then a
    // zero byte; none until the descriptor was read.
    std::unique_ptr<char[]> value;
    // Where a character of the record read last, that the Cardfile's code page cannot
    // hold, became '?' in value; empty for most records.
    std::vector<uint8_t> replaced_at;
};

struct DBF_FILE {
    std::unique_ptr<byte_stream> stream;  // none when the open failed
    uint32_t record_count = 0;
    int16_t field_count = 0;
    uint16_t record_length = 0;
    DBF_FIELD fields[DBF_MAX_FIELDS];
    uint32_t header_length = 0;
    int16_t status = -1;          // 0 once the header and every descriptor were read
    int16_t deleted = 0;          // 1: the record read last carries a deletion mark
    uint8_t language_driver = 0;  // header offset 29
    uint16_t code_page = 0;       // what that byte names; 0 none
    ~DBF_FILE();
};

// A new DBF_FILE (none only when its memory cannot be had); its status says
// whether the file was opened and its header read. The file is only read.
DBF_FILE* DBF_OPEN(const char* name);
// The same on a stream that the caller opened, as a test or a fuzz target
// has one; a stream of none gives status -1.
DBF_FILE* DBF_OPEN_STREAM(std::unique_ptr<byte_stream> stream);
int16_t DBF_STATUS(const DBF_FILE* file);
int16_t DBF_READ_FIELD(DBF_FIELD* field, byte_stream& stream);
uint32_t DBF_RECORD_COUNT(const DBF_FILE* file);
// 0 with the record's fields, in Windows-1252, in the value buffers; -1 when
// it cannot be read.
int16_t DBF_READ_RECORD(DBF_FILE* file, uint32_t record);
// true when the file is long enough for every record its header counts.
bool DBF_RECORDS_PRESENT(DBF_FILE* file);
int16_t DBF_FIND_FIELD(const DBF_FILE* file, const char* name);
const char* DBF_FIELD_VALUE(const DBF_FILE* file, int16_t index);
void DBF_CLOSE(DBF_FILE* file);
