// The PhoneBook reader and import. Every number in the file is little-endian
// and every byte is taken as it is, without text translation.
#include "convert/pbk_import.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "cards/byte_stream.h"
#include "cards/card_list.h"
#include "common/settings.h"
#include "common/status_line.h"
#include "convert/binary_reader.h"
#include "convert/conversion_progress.h"
#include "platform/file_failure.h"
#include "quarn/quarn.h"
#include "resources/ids.h"
#include "toolkit/xvt.h"

const char PBK_READ_ERROR[] = "Error reading PhoneBook file";

namespace {

constexpr uint16_t pbk_signature = 0xFFFE;
constexpr uint16_t pbk_version = 1;
constexpr uint8_t pbk_type = 3;

// Zero-terminated copies in the file's reading: a zero byte inside a name or
// a number ends it there.
std::string c_string(const std::string& bytes) { return std::string(bytes.c_str()); }

}  // namespace

int16_t PBK_READ_HEADER(PBK_HEADER* header, binary_reader& stream) {
    if (!stream.u16(header->signature) || header->signature != pbk_signature) return -1;
    if (!stream.u16(header->version) || header->version != pbk_version) return -1;
    if (!stream.u8(header->type)) return -1;
    return header->type == pbk_type ? 0 : -1;
}

int16_t PBK_READ_RECORD(PBK_RECORD* record, binary_reader& stream) {
    // Type and length. A file may end here without its end record.
    if (!stream.u8(record->record_type) || !stream.u16(record->record_length)) return PBK_UNREADABLE;
    // The end record ends the file.
    if (record->record_type == PBK_END_RECORD) return PBK_END;
    // The entry before goes.
    record->name.clear();
    record->number.clear();
    record->address.clear();
    // The three lengths.
    uint16_t address_length = 0;
    if (!stream.u8(record->name_length) || !stream.u8(record->number_length) || !stream.u16(address_length))
        return PBK_UNREADABLE;
    record->address_length = static_cast<int16_t>(address_length);
    // Name, number and address, each only as far as the file holds it.
    if (!stream.bytes_into(record->name, record->name_length)) return PBK_UNREADABLE;
    if (!stream.bytes_into(record->number, record->number_length)) return PBK_UNREADABLE;
    if (record->address_length > 0 && !stream.bytes_into(record->address, static_cast<size_t>(record->address_length)))
        return PBK_UNREADABLE;
    // Bytes the lengths do not account for are skipped. The difference is
    // taken in 16 signed bits, so a record length with its top bit set skips
    // nothing, and a record shorter than its contents is read by its lengths.
    const int16_t extra = static_cast<int16_t>(
        record->record_length - (record->name_length + record->number_length + record->address_length + 4));
    if (extra > 0 && !stream.skip(static_cast<size_t>(extra))) return PBK_UNREADABLE;
    // An entry is in the record.
    return PBK_ENTRY;
}

void PBK_ENTRY_CARD(const PBK_RECORD& record, int16_t pbk_format, std::string& title, std::string& text) {
    const std::string name = c_string(record.name);
    const std::string number = c_string(record.number);
    const bool has_number = record.number_length != 0;
    // The title starts with the name, the text empty.
    title = name.substr(0, PBK_TITLE_CHARS);
    text.clear();
    // The number goes into the text or behind the name.
    if (pbk_format == 0 && has_number) {
        text = number + "\r\n";
    } else if (pbk_format == 1 && has_number) {
        int room = PBK_TITLE_CHARS - static_cast<int>(title.size());
        if (room > 1) {
            title += ' ';
            --room;
        }
        if (room > 0) title += number.substr(0, static_cast<size_t>(room));
    }
    // The address lines, each zero byte a line break. A card holds at
    // most PBK_TEXT_BYTES bytes of text: what goes beyond is left out, and a
    // line break is never cut in half.
    if (record.address_length > 0) {
        for (char c : record.address) {
            const size_t need = c == '\0' ? 2 : 1;
            if (text.size() + need > static_cast<size_t>(PBK_TEXT_BYTES)) break;
            if (c == '\0')
                text += "\r\n";
            else
                text += c;
        }
    }
}

int16_t PBK_IMPORT(const char* name) {
    // Opened for reading only, as bytes.
    std::unique_ptr<byte_stream> file = open_byte_stream(name, BYTE_STREAM_READ);
    if (!file) {
        const std::string reason = read_failure_reason(name, errno);
        XVT_ERROR(("Error opening PhoneBook file\n" + std::string(name) + ": " + reason).c_str());
        STATUS_NOTHING_READ(name, reason_in_sentence(reason));
        return -1;
    }
    binary_reader stream(*file);
    // The progress dialog counts the records.
    std::unique_ptr<PROGRESS_DIALOG> progress(
        new (std::nothrow) PROGRESS_DIALOG(CONVERSION_PROGRESS_DIALOG, CONVERSION_PROGRESS_TEXT));
    if (!progress) {
        ERROR(STR_OUT_OF_MEMORY);
        STATUS_NOTHING_READ(name);
        return -1;
    }
    progress_pace pace(progress.get());
    // A wrong header is no PhoneBook file; it goes without a message box,
    // only the status line saying so.
    PBK_HEADER header;
    if (PBK_READ_HEADER(&header, stream) != 0) {
        STATUS_NOTHING_SAVED((std::string(name) + " is no PhoneBook file").c_str());
        return -1;
    }
    // Entries up to the end record.
    PBK_RECORD record;
    std::string title;
    std::string text;
    for (int32_t count = 1;; ++count) {
        // Each entry takes at least seven bytes of the file, so a file
        // ends long before the count could outrun 32 bits.
        if (update_conversion_progress(pace, count) != 0) {
            STATUS_NOTHING_SAVED("the conversion was cancelled");
            return -1;
        }
        // At the end record the cards are to be saved. A file that ends
        // before it lost its last entries or more: nothing is saved, and the
        // user is told, as for a damaged dBASE file.
        const int16_t read = PBK_READ_RECORD(&record, stream);
        if (read == PBK_END) {
            // The window ends on the number of the end record, as it was
            // counted; a Cancel pressed just before still counts.
            if (show_conversion_count(pace, count) != 0) {
                STATUS_NOTHING_SAVED("the conversion was cancelled");
                return -1;
            }
            return 0;
        }
        if (read == PBK_UNREADABLE) {
            file.reset();
            progress.reset();
            XVT_ERROR(PBK_READ_ERROR);
            STATUS_NOTHING_SAVED((std::string(name) + " could not be read to its end").c_str());
            return -1;
        }
        // Title and text by the format.
        PBK_ENTRY_CARD(record, settings->pbk_format, title, text);
        // The card goes into the list in title order.
        ADD_CARD(title.c_str(), text.c_str());
    }
}
