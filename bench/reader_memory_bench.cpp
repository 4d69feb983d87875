// Peak memory of each reader as a multiple of its input's size, on the
// inputs that cost most memory per byte (every index entry of a Cardfile on
// one long text, a text file of empty lines, the shortest PhoneBook entries,
// dBASE records of one byte) and on ordinary ones. Every allocation of the
// process is counted while a reader runs, the card list it fills included;
// the figure is the peak of bytes held, less what was held before, divided
// by the input's size. A measurement, not a test: it prints and checks nothing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cards/card_list.h"
#include "cards/cardfile.h"
#include "convert/binary_reader.h"
#include "convert/charset.h"
#include "convert/dbf_import.h"
#include "convert/dbf_reader.h"
#include "convert/pbk_import.h"
#include "convert/text_import.h"
#include "convert/text_stream.h"
#include "fuzz/memory_streams.h"
#include "platform/profile_store.h"

namespace {

size_t held = 0;
size_t peak = 0;

// Each block carries its size in front, so that a delete knows what it frees.
constexpr size_t header = alignof(std::max_align_t);

void* counted_new(size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + header));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, &size, sizeof size);
    held += size;
    if (held > peak) peak = held;
    return block + header;
}

void counted_delete(void* p) {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - header;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    held -= size;
    std::free(block);
}

}  // namespace

void* operator new(size_t size) { return counted_new(size); }
void* operator new[](size_t size) { return counted_new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted_new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { counted_delete(p); }
void operator delete[](void* p) noexcept { counted_delete(p); }
void operator delete(void* p, size_t) noexcept { counted_delete(p); }
void operator delete[](void* p, size_t) noexcept { counted_delete(p); }

namespace {

std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string le32(unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// 1,260 index entries, each with its own 40-character title, all pointing
// at one data block with a 440-byte text.
std::string cardfile_on_one_text() {
    const unsigned n = 1260;
    std::string file = "MGC" + le16(n);
    const unsigned data = 5 + 52 * n;
    for (unsigned k = 0; k < n; ++k) {
        char title[41] = {};
        std::snprintf(title, sizeof title, "%040u", k);
        file += std::string(6, '\0') + le32(data) + '\0' + std::string(title, 41);
    }
    return file + le16(0) + le16(440) + std::string(440, 't');
}

std::string cardfile_written(unsigned cards) {
    std::string file = "MGC" + le16(cards);
    std::string blocks;
    unsigned data = 5 + 52 * cards;
    for (unsigned k = 0; k < cards; ++k) {
        char title[41] = {};
        std::snprintf(title, sizeof title, "Card %04u", k);
        const std::string text = "Tel " + std::to_string(k) + "\r\nMain Street " + std::to_string(k);
        file += std::string(6, '\0') + le32(data) + '\0' + std::string(title, 41);
        blocks += le16(0) + le16(static_cast<unsigned>(text.size())) + text;
        data += 4 + static_cast<unsigned>(text.size());
    }
    return file + blocks;
}

void read_cardfile(const std::string& bytes) {
    memory_files disk;
    disk.put("in.crd", bytes);
    CARDFILE* file = OPEN_CARDFILE("in.crd", 0);
    READ_CARDFILE(file, 0);
    CLOSE_CARDFILE(file);
}

// As TEXT_IMPORT reads: one card per piece of a line.
void read_text(const std::string& bytes) {
    text_stream stream(buffer_text_source(bytes.data(), bytes.size()), TEXT_CHARSET_ANSI);
    text_line_card card;
    while (READ_TEXT_LINE(&stream) == 0) {
        split_text_line(text_line, 9, &card);
        ADD_CARD(card.title, card.text);
    }
}

std::string pbk_shortest_entries(unsigned count) {
    std::string file("\xFE\xFF\x01\x00\x03", 5);
    for (unsigned k = 0; k < count; ++k) file += std::string("\x01\x04\x00\x00\x00\x00\x00", 7);
    return file + "\x02" + le16(0);
}

// As PBK_IMPORT reads, with pbk_format 0.
void read_pbk(const std::string& bytes) {
    memory_files disk;
    disk.put("in.pbk", bytes);
    auto file = open_byte_stream("in.pbk", BYTE_STREAM_READ);
    binary_reader in(*file);
    PBK_HEADER header;
    if (PBK_READ_HEADER(&header, in) != 0) return;
    PBK_RECORD record;
    std::string title, text;
    while (PBK_READ_RECORD(&record, in) == PBK_ENTRY) {
        PBK_ENTRY_CARD(record, 0, title, text);
        ADD_CARD(title.c_str(), text.c_str());
    }
}

// One character field of the given length; records of 1 + length bytes.
std::string dbf_records(unsigned count, unsigned length) {
    std::string file = "\x03\x7d\x01\x01" + le32(count) + le16(65) + le16(1 + length) + std::string(20, '\0');
    std::string name = "NAME";
    name.resize(11, '\0');
    file += name + "C" + std::string(4, '\0') + static_cast<char>(length) + std::string(15, '\0') + "\r";
    for (unsigned k = 0; k < count; ++k) {
        std::string value = "N" + std::to_string(k);
        value.resize(length, ' ');
        file += " " + value.substr(0, length);
    }
    return file;
}

// As DBF_IMPORT reads, with the one field as the title.
void read_dbf(const std::string& bytes) {
    memory_files disk;
    disk.put("in.dbf", bytes);
    DBF_FILE* file = DBF_OPEN_STREAM(open_byte_stream("in.dbf", BYTE_STREAM_READ));
    if (DBF_STATUS(file) == 0 && DBF_RECORDS_PRESENT(file)) {
        const int16_t selected[1] = {0};
        char title[DBF_TITLE_CHARS + 1];
        char text[DBF_TEXT_CHARS + 3];
        for (uint32_t j = 0; j < DBF_RECORD_COUNT(file); ++j) {
            if (DBF_READ_RECORD(file, j) != 0) break;
            DBF_RECORD_CARD(file, selected, 1, title, text);
            ADD_CARD(title, text);
        }
    }
    DBF_CLOSE(file);
}

void read_profile(const std::string& bytes) {
    const profile_text text(bytes);
    (void)text.value("tavrin", "CardFormat");
}

std::string profile_of(unsigned keys) {
    std::string file = "[tavrin]\n";
    for (unsigned k = 0; k < keys; ++k) file += "Key" + std::to_string(k) + "=value " + std::to_string(k) + "\n";
    return file;
}

void measure(const char* what, const std::string& input, void (*reader)(const std::string&)) {
    CLEAR_CARDS();
    const size_t before = held;
    peak = held;
    reader(input);
    const size_t most = peak - before;
    CLEAR_CARDS();
    std::printf("%-58s %10zu bytes  peak %11zu bytes  %6.1f x\n", what, input.size(), most,
                static_cast<double>(most) / static_cast<double>(input.size()));
}

}  // namespace

int main() {
    std::printf("%-58s %16s  %22s  %8s\n", "reader and input", "input", "peak held", "ratio");
    measure("Cardfile, 1,260 entries on one 440-byte text", cardfile_on_one_text(), read_cardfile);
    measure("Cardfile, 1,260 cards as written", cardfile_written(1260), read_cardfile);
    measure("Cardfile claiming 32,767 cards in 5 bytes", "MGC\xFF\x7F", read_cardfile);
    measure("delimited text, 1,000,000 empty lines", std::string(1000000, '\n'), read_text);
    std::string lines;
    for (int k = 0; k < 20000; ++k) lines += "Smith " + std::to_string(k) + "\tTel 555\tMain Street\r\n";
    measure("delimited text, 20,000 ordinary lines", lines, read_text);
    measure("delimited text, one line of 1,000,000 bytes", std::string(1000000, 'x'), read_text);
    measure("PhoneBook, 100,000 shortest entries", pbk_shortest_entries(100000), read_pbk);
    measure("dBASE, 100,000 records of one empty field", dbf_records(100000, 0), read_dbf);
    measure("dBASE, 20,000 records of a 30-byte field", dbf_records(20000, 30), read_dbf);
    measure("dBASE claiming 4,294,967,295 records in 65 bytes", dbf_records(0, 0).replace(4, 4, le32(0xFFFFFFFFu)),
            read_dbf);
    measure("profile, 10,000 keys", profile_of(10000), read_profile);
    return 0;
}
