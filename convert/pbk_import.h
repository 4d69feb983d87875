// HP-95 PhoneBook files (".pbk") into the card list, one card per entry, and
// the options dialog that chooses what a card's title holds.
#pragma once

#include <cstdint>
#include <string>

class binary_reader;

struct PBK_HEADER {
    uint16_t signature = 0;  // 0xFFFE
    uint16_t version = 0;    // 1
    uint8_t type = 0;        // 3
};

// The one record that an import reuses for every entry.
struct PBK_RECORD {
    uint8_t record_type = 0;
    uint16_t record_length = 0;
    uint8_t name_length = 0;
    uint8_t number_length = 0;
    int16_t address_length = 0;
    std::string name;     // always present, empty for length 0
    std::string number;   // empty: the entry has no number
    std::string address;  // empty: no address (a length of 0 or less)
};

constexpr uint8_t PBK_END_RECORD = 2;
constexpr int PBK_TITLE_CHARS = 40;
constexpr int PBK_TEXT_BYTES = 461;

// PBK_READ_RECORD's results.
constexpr int16_t PBK_ENTRY = 0;
constexpr int16_t PBK_END = -1;
// The file ended, or a read failed, before the end record: the file is cut
// short or damaged.
constexpr int16_t PBK_UNREADABLE = -2;

// The message shown when a PhoneBook file ends before its end record.
extern const char PBK_READ_ERROR[];

int16_t PBK_READ_HEADER(PBK_HEADER* header, binary_reader& stream);
int16_t PBK_READ_RECORD(PBK_RECORD* record, binary_reader& stream);
// The title and text of the card that an entry gives under pbk_format.
void PBK_ENTRY_CARD(const PBK_RECORD& record, int16_t pbk_format, std::string& title, std::string& text);

int16_t PBK_IMPORT(const char* name);
void PBK_OPTIONS_DLG();
