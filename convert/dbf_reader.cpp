// Reads dBASE files through one bounds-checked binary_reader. Nothing is
// allocated from what the header claims before it is checked: at most 50
// value buffers of at most 256 bytes each, and the records are read one at a
// time from where the header says they are.
#include "convert/dbf_reader.h"

#include <cstring>
#include <new>

#include "bytes/cardfile_code_page.h"
#include "bytes/code_pages.h"
#include "cards/byte_stream.h"
#include "convert/binary_reader.h"
#include "convert/language_driver.h"

namespace {

constexpr uint8_t descriptor_end = 13;
constexpr uint32_t descriptor_size = 32;
constexpr size_t language_driver_offset = 29 - 12;  // within the 20 bytes after the record length

bool read_header(DBF_FILE* file) {
    binary_reader in(*file->stream);
    // The version byte and the date of the last change are not used.
    uint8_t unused[20];
    uint16_t header_length = 0;
    if (!in.bytes(unused, 4) || !in.u32(file->record_count) || !in.u16(header_length)) return false;
    // The header is 32 bytes, then one descriptor of 32 per field, then
    // one end byte. A header length of 1 would count -1 fields.
    file->header_length = header_length;
    if (header_length < descriptor_size + 1 || (header_length - 1) % descriptor_size != 0) return false;
    const uint32_t field_count = (header_length - 1) / descriptor_size - 1;
    // The record length, and the language driver among the unused bytes.
    if (!in.u16(file->record_length) || !in.bytes(unused, 20)) return false;
    file->language_driver = unused[language_driver_offset];
    // At most 50 fields.
    if (field_count > DBF_MAX_FIELDS) return false;
    file->field_count = static_cast<int16_t>(field_count);
    // The descriptors, in order.
    uint32_t fields_length = 0;
    for (int16_t i = 0; i < file->field_count; ++i) {
        if (DBF_READ_FIELD(&file->fields[i], *file->stream) != 0) return false;
        fields_length += file->fields[i].length;
    }
    // A record must hold its deletion mark and every field. A shorter record
    // length would lay records over each other, so that a file of a few
    // bytes could claim any number of them.
    return file->record_length >= fields_length + 1;
}

}  // namespace

DBF_FILE::~DBF_FILE() = default;

DBF_FILE* DBF_OPEN_STREAM(std::unique_ptr<byte_stream> stream) {
    // A file with empty descriptors, not yet read.
    auto* file = new (std::nothrow) DBF_FILE;
    if (file == nullptr) return nullptr;
    file->status = -1;
    // The stream, opened by the caller for reading.
    file->stream = std::move(stream);
    if (!file->stream) return file;
    // The header and the descriptors.
    if (!read_header(file)) return file;
    file->code_page = DRIVER_CODE_PAGE(file->language_driver);
    // Read whole.
    file->status = 0;
    return file;
}

DBF_FILE* DBF_OPEN(const char* name) {
    // Read only: nothing is ever written to the file, so a file that may not
    // be written (on a CD, in another user's folder) opens as well.
    return DBF_OPEN_STREAM(open_byte_stream(name, BYTE_STREAM_READ));
}

int16_t DBF_STATUS(const DBF_FILE* file) { return file != nullptr ? file->status : -1; }

int16_t DBF_READ_FIELD(DBF_FIELD* field, byte_stream& stream) {
    binary_reader in(stream);
    uint8_t first = 0;
    if (!in.u8(first) || first == descriptor_end) return -1;
    field->name[0] = static_cast<char>(first);
    uint8_t unused[14];
    uint8_t length = 0;
    uint8_t decimals = 0;
    if (!in.bytes(field->name + 1, 10) || !in.u8(field->type) || !in.bytes(unused, 4) || !in.u8(length) ||
        !in.u8(decimals) || !in.bytes(unused, 14))
        return -1;
    field->length = length;
    field->decimals = decimals;
    field->value.reset(new (std::nothrow) char[field->length + 1u]);
    if (!field->value) return -1;
    field->value[0] = '\0';
    field->value[field->length] = '\0';
    return 0;
}

uint32_t DBF_RECORD_COUNT(const DBF_FILE* file) { return file->record_count; }

int16_t DBF_READ_RECORD(DBF_FILE* file, uint32_t record) {
    if (file->status != 0) return -1;
    binary_reader in(*file->stream);
    // Computed in 64 bits: no record number reaches back into the file.
    if (!in.seek(file->header_length + uint64_t{record} * file->record_length)) return -1;
    // The deletion mark: a space for a live record.
    uint8_t mark = 0;
    if (!in.u8(mark)) return -1;
    file->deleted = mark == ' ' ? 0 : 1;
    // A known code page other than the Cardfile's is recoded into it; its
    // bytes from 128 up are noted first, to find the ones replaced.
    const bool recoded = code_page_known(file->code_page) && file->code_page != CARDFILE_CODE_PAGE();
    for (int16_t i = 0; i < file->field_count; ++i) {
        DBF_FIELD& field = file->fields[i];
        char* value = field.value.get();
        // The value fills its field's length; the zero byte after it in the
        // buffer, set when the field was read, stays in place.
        if (!in.bytes(value, field.length)) return -1;
        field.replaced_at.clear();
        // Only bytes from 128 up can be replaced, and a '?' stays itself, so
        // the places replaced are the '?' that stand where such a byte was.
        uint8_t high[256];
        size_t highs = 0;
        if (recoded)
            for (uint16_t k = 0; k < field.length; ++k)
                if (static_cast<unsigned char>(value[k]) >= 0x80) high[highs++] = static_cast<uint8_t>(k);
        // A value without such bytes reads the same in both pages.
        if (highs > 0 && recode_code_page(file->code_page, CARDFILE_CODE_PAGE(), value, field.length) > 0)
            for (size_t h = 0; h < highs; ++h)
                if (value[high[h]] == '?') field.replaced_at.push_back(high[h]);
    }
    // Every field of the record is in its buffer.
    return 0;
}

bool DBF_RECORDS_PRESENT(DBF_FILE* file) {
    if (file->status != 0) return false;
    if (file->record_count == 0) return true;
    // The last byte that DBF_READ_RECORD reads of the last record must be
    // there. One read tells, where reading up to it would first turn every
    // record before it into a card.
    uint64_t fields_length = 0;
    for (int16_t i = 0; i < file->field_count; ++i) fields_length += file->fields[i].length;
    binary_reader in(*file->stream);
    const uint64_t last = file->header_length + uint64_t{file->record_count - 1} * file->record_length + fields_length;
    uint8_t byte = 0;
    return in.seek(last) && in.u8(byte);
}

int16_t DBF_FIND_FIELD(const DBF_FILE* file, const char* name) {
    for (int16_t i = 0; i < file->field_count; ++i) {
        const DBF_FIELD& field = file->fields[i];
        const size_t length = strnlen(field.name, sizeof field.name);
        if (std::strlen(name) == length && std::memcmp(field.name, name, length) == 0) return i;
    }
    return -1;
}

const char* DBF_FIELD_VALUE(const DBF_FILE* file, int16_t index) {
    if (index < 0 || index >= file->field_count) return nullptr;
    return file->fields[index].value.get();
}

void DBF_CLOSE(DBF_FILE* file) {
    // The stream closes and the value buffers go with the record.
    delete file;
}
