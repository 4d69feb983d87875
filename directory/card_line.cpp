// The lines of a catalogue card: each item that the card layout asks for, in
// item order Drive, Path, Name, Size, Date, Time.
#include <cstdint>

#include "bytes/cardfile_code_page.h"
#include "common/settings.h"
#include "directory/directory.h"
#include "platform/file_name_text.h"

namespace {

constexpr int item_count = 6;

// A name as a card line shows it. A control character, which a file name
// may hold here, would break the card's lines apart: it shows as '?'.
std::string shown_name(const std::string& bytes) {
    std::string text = file_name_to_card_text(bytes, CARDFILE_CODE_PAGE());
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return text;
}

}  // namespace

std::string shown_card_text(const std::string& bytes, size_t limit) {
    // Each character of a card line comes from at most four bytes, so the
    // first limit characters never need more than this of a long path.
    if (bytes.size() > 4 * limit + 4) return shown_name(bytes.substr(0, 4 * limit + 4)).substr(0, limit);
    std::string text = shown_name(bytes);
    if (text.size() > limit) text.resize(limit);
    return text;
}

namespace {

// " %9" PRIu64: a space, then the size right-aligned in nine columns, or
// wider when it has more digits. Written by hand, as printf's parsing of its
// format costs more than the catalogue's line itself for a million files.
void append_size(std::string* output, uint64_t size) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + size % 10);
        size /= 10;
    } while (size != 0);
    output->push_back(' ');
    if (count < 9) output->append(size_t(9 - count), ' ');
    while (count > 0) output->push_back(digits[--count]);
}

// A separator, then "%02u" of a value below 100.
void append_two_digits(std::string* output, char separator, unsigned value) {
    output->push_back(separator);
    output->push_back(char('0' + value / 10 % 10));
    output->push_back(char('0' + value % 10));
}

// One line from the items' texts as a card shows them, appended to output.
void append_card_line(std::string* out, const dos_entry& entry, int line, const std::string& drive,
                      const std::string& directory, const std::string& name) {
    const size_t start = out->size();
    std::string& output = *out;
    // The full year, 1980 plus the field, of which two digits are shown.
    unsigned year = 1980u + ((entry.wr_date >> 9) & 0x7F);
    unsigned month = (entry.wr_date >> 5) & 0x0F;
    unsigned day = entry.wr_date & 0x1F;
    unsigned hours = (entry.wr_time >> 11) & 0x1F;
    unsigned minutes = (entry.wr_time >> 5) & 0x3F;
    unsigned seconds = 2u * (entry.wr_time & 0x1F);

    // The name as the file system has it: lower-casing it would lose the
    // file's path on a file system where case matters.
    for (int item = 0; item < item_count; ++item) {
        if (!settings->dir_card_format[6 * line + item]) continue;
        switch (item) {
        case 0: output += drive; break;
        case 1: output += directory; break;
        case 2: output += name; break;
        case 3: append_size(&output, entry.size); break;
        case 4:
            append_two_digits(&output, ' ', month);
            append_two_digits(&output, '/', day);
            append_two_digits(&output, '/', year % 100);
            break;
        case 5:
            append_two_digits(&output, ' ', hours);
            append_two_digits(&output, ':', minutes);
            append_two_digits(&output, ':', seconds);
            break;
        }
    }
    // Cut before the card is made, the same on every run, so that Update
    // compares the lines that the Cardfile kept.
    size_t limit = line == 0 ? CARD_TITLE_MAX : CARD_TEXT_LINE_MAX;
    if (output.size() - start > limit) output.resize(start + limit);
}

}  // namespace

std::string FORMAT_CARD_LINE(const dos_entry& entry, int line, const std::string& drive, const std::string& directory) {
    std::string output;
    append_card_line(&output, entry, line, shown_card_text(drive, CARD_TEXT_LINE_MAX),
                     shown_card_text(directory, CARD_TEXT_LINE_MAX), shown_card_text(entry.name, CARD_TEXT_LINE_MAX));
    return output;
}

void format_card(const dos_entry& entry, const std::string& shown_drive, const std::string& shown_directory,
                 std::string* title, std::string* text) {
    std::string name = shown_card_text(entry.name, CARD_TEXT_LINE_MAX);
    title->clear();
    append_card_line(title, entry, 0, shown_drive, shown_directory, name);
    text->clear();
    append_card_line(text, entry, 1, shown_drive, shown_directory, name);
    *text += "\r\n";
    append_card_line(text, entry, 2, shown_drive, shown_directory, name);
}

void RESET_CARD_FORMAT() {
    for (int i = 0; i < CARD_FORMAT_FLAGS; ++i) settings->dir_card_format[i] = default_card_format[i];
}
