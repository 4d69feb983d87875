// Windows Cardfile files: a header (the signature, and the card count), one
// 52-byte index entry per card, and a data block per card reached through the
// offset in its entry. Numbers are little-endian. What is written is always
// MGC; what is read may also be RRG, whose cards carry OLE objects, stepped
// over by cards/card_object.cpp as MGC's pictures are.
#include "cards/cardfile.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "bytes/little_endian.h"
#include "cards/byte_stream.h"
#include "cards/card_object.h"

namespace {

constexpr char SIGNATURE[3] = {'M', 'G', 'C'};
constexpr size_t RESERVED_SIZE = ENTRY_RESERVED_SIZE;
constexpr size_t TITLE_FIELD_SIZE = ENTRY_TITLE_FIELD_SIZE;
constexpr size_t MAX_TEXT_LENGTH = CARDFILE_TEXT_LENGTH_LIMIT;

// Every read of a Cardfile goes through here: each read either fills all the
// bytes asked for or reports a short read, and nothing of the file is looked
// at outside the buffers handed in.
class cardfile_reader final : public card_object_source {
public:
    explicit cardfile_reader(byte_stream& stream) : stream_(stream) {}

    bool read(void* dest, size_t size) override { return bytes(dest, size); }
    // A skip past the end of the file is only found by the read after it,
    // and a picture or object is always followed by the text length.
    bool skip(uint64_t size) override {
        const uint64_t at = file_position();
        if (!lost_) move_to(at + size);
        return !lost_;
    }

    bool bytes(void* dest, size_t size) { return !lost_ && stream_.read(dest, size) == size; }
    bool u16(uint16_t& value) {
        unsigned char b[2];
        if (!bytes(b, sizeof b)) return false;
        value = le16(b);
        return true;
    }
    bool u32(uint32_t& value) {
        unsigned char b[4];
        if (!bytes(b, sizeof b)) return false;
        value = le32(b);
        return true;
    }
    // Moves report nothing themselves; a move that failed shows as a short
    // read at the next read, never as bytes from the wrong place.
    void move_to(uint64_t offset) {
        if (!stream_.seek(offset)) lost_ = true;
    }
    // A position that cannot be told is lost like a failed move: coming
    // back to it would read the index from the wrong place.
    uint64_t file_position() {
        const uint64_t at = stream_.tell();
        if (at == BYTE_STREAM_NO_POSITION) lost_ = true;
        return at;
    }

private:
    byte_stream& stream_;
    bool lost_ = false;
};

// Every write of a Cardfile goes through here; the first one that stores
// fewer bytes than asked makes every later one fail too.
class cardfile_writer {
public:
    explicit cardfile_writer(byte_stream* stream) : stream_(stream) {}

    bool bytes(const void* data, size_t size) {
        ok_ = ok_ && stream_ && stream_->write(data, size) == size;
        return ok_;
    }
    bool zeros(size_t size) {
        static constexpr unsigned char none[TITLE_FIELD_SIZE] = {};
        return size <= sizeof none && bytes(none, size);
    }
    bool u16(uint16_t value) {
        unsigned char b[2];
        put_le16(b, value);
        return bytes(b, sizeof b);
    }
    bool u32(uint32_t value) {
        unsigned char b[4];
        put_le32(b, value);
        return bytes(b, sizeof b);
    }

private:
    byte_stream* stream_;
    bool ok_ = true;
};

size_t text_length(const CARD* card) { return card->text ? std::strlen(card->text.get()) : 0; }

// A card's picture is the bytes an MGC card holds before its text length:
// the picture's size, width, height and place, then its bits; without one,
// just the size 0.
size_t picture_length(const CARD* card) { return card->picture && card->picture_size >= 2 ? card->picture_size : 2; }

// The first 40 characters of the title, then zero bytes up to 41.
bool write_title_field(cardfile_writer& out, const CARD* card) {
    const char* title = CARD_TITLE(card);
    const size_t length = strnlen(title, CARDFILE_TITLE_CHARS);
    return out.bytes(title, length) && out.zeros(TITLE_FIELD_SIZE - length);
}

// A write that failed leaves no file behind it; the target is untouched.
// The error number is taken before the discard, whose own calls may change it.
int16_t fail_write(CARDFILE* file, const char* fault = nullptr) {
    file->error = fault == nullptr ? errno : 0;
    file->fault = fault != nullptr || file->error != 0 ? fault : "the file stopped short of its end";
    if (file->stream) file->stream->discard();
    return -1;
}

// Where a card's data ends, for telling a short text length whose low byte
// is low from a real one; the reader is at the text's start, and is there
// again afterwards. For all but the last card the end is where the data of
// the card whose index entry starts at next_entry begins. The stream does not
// tell its size, so for the last card only the one place that the low byte
// names is tried as the end of the file. UINT64_MAX when the end is not told.
uint64_t data_end(cardfile_reader& in, uint64_t next_entry, bool last, uint8_t low) {
    const uint64_t text_start = in.file_position();
    uint64_t end = UINT64_MAX;
    if (!last) {
        uint32_t next_data = 0;
        in.move_to(next_entry + RESERVED_SIZE);
        if (in.u32(next_data)) end = next_data;
    } else {
        unsigned char byte = 0;
        in.move_to(text_start + low);
        if (!in.bytes(&byte, 1)) {
            in.move_to(text_start + low - 1);
            if (in.bytes(&byte, 1)) end = text_start + low;
        }
    }
    in.move_to(text_start);
    return end;
}

// One card of the file into the card list:
// false on a short read, a malformed object, or when memory for the card
// runs out.
bool read_card(cardfile_reader& in, cardfile_kind kind, int16_t flags, bool last, long* texts_cut) {
    assert(cardfile_index_entry_size(kind) == INDEX_ENTRY_SIZE);
    // Read the index entry: reserved bytes, data offset, flag byte, title field.
    unsigned char reserved[RESERVED_SIZE];
    uint32_t data_offset = 0;
    unsigned char flag_byte = 0;
    char title[TITLE_FIELD_SIZE];
    if (!in.bytes(reserved, sizeof reserved) || !in.u32(data_offset) || !in.bytes(&flag_byte, 1) ||
        !in.bytes(title, sizeof title))
        return false;
    // Remember where the next index entry starts.
    const uint64_t after_entry = in.file_position();
    // Go to the card's data, counted from the start of the file.
    in.move_to(data_offset);
    // An MGC picture is its size, its width, height and place on the
    // card, then P bytes of bits: the text length follows after P + 8 bytes.
    // An RRG object is stepped over by its own structure.
    if (!step_over_card_object(kind, in)) return false;
    // The length is signed: one with its top bit set is an empty text,
    // unless it is a short length with a high byte of 0xFF, told by where
    // the card's data ends.
    uint16_t raw_length = 0;
    if (!in.u16(raw_length)) return false;
    if ((raw_length >> 8) == 0xFF) {
        const uint64_t text_start = in.file_position();
        const uint64_t end = data_end(in, after_entry, last, static_cast<uint8_t>(raw_length));
        raw_length = cardfile_text_length(raw_length, text_start, end);
    }
    int16_t length = static_cast<int16_t>(raw_length);
    // Longer texts keep their first bytes, as every reader of the format
    // does; the caller tells the user how many lost their end.
    if (length > CARDFILE_MAX_TEXT) {
        length = CARDFILE_MAX_TEXT;
        ++*texts_cut;
    }
    char text[CARDFILE_MAX_TEXT + 1] = {};
    if (length > 0 && !in.bytes(text, static_cast<size_t>(length))) return false;
    // The title ends at its first zero byte, or after 40 bytes; the text
    // at its first zero byte, which the terminator in text[] guarantees.
    CARD* card = NEW_CARD();
    if (!card) return false;
    // The field has room for its terminator in place: no copy is made.
    title[strnlen(title, CARDFILE_TITLE_CHARS)] = '\0';
    if (SET_CARD_TITLE(card, title) != 0 || SET_CARD_TEXT(card, text) != 0) {
        DELETE_CARD(card);
        return false;
    }
    // A duplicate hands its title and text to the listed card only when
    // its text is longer.
    bool copied = true;
    if (CARD* listed = INSERT_CARD(card, flags)) {
        if (text_length(card) > text_length(listed)) copied = COPY_CARD(listed, card) == 0;
        DELETE_CARD(card);
    }
    if (!copied) return false;
    // Back to the index for the next entry.
    in.move_to(after_entry);
    return true;
}

CARDFILE* open_for(const char* path, int16_t mode, CARD* start) {
    auto* file = new CARDFILE;
    file->stream = open_byte_stream(path, mode == 1 ? BYTE_STREAM_WRITE : BYTE_STREAM_READ);
    file->status = file->stream ? 0 : -1;
    if (!file->stream) file->error = errno;
    file->next_card = start;
    return file;
}

}  // namespace

CARDFILE::~CARDFILE() = default;

CARDFILE* OPEN_CARDFILE(const char* path, int16_t mode) { return open_for(path, mode, nullptr); }

CARDFILE* OPEN_CONTINUATION(const char* path, CARD* start) { return open_for(path, 1, start); }

// A stream that was never committed removes its temporary file as it goes.
void CLOSE_CARDFILE(CARDFILE* file) { delete file; }

int16_t READ_CARDFILE(CARDFILE* file, int16_t flags) {
    // A reader on the file's bytes. The wait cursor, where there is a
    // screen, is the caller's: the card store knows nothing of windows.
    if (!file || !file->stream) return -1;
    cardfile_reader in(*file->stream);
    // The signature names the kind. A DKO file is recognised but not
    // read, and says so, so that its caller can tell the user which file
    // this is rather than call it damaged.
    uint8_t signature[sizeof SIGNATURE];
    cardfile_kind kind = cardfile_kind::mgc;
    if (!in.bytes(signature, sizeof signature) || !cardfile_kind_of(signature, sizeof signature, &kind)) return -1;
    file->kind = kind;
    if (!cardfile_kind_readable(kind)) {
        file->kind_refused = true;
        return -1;
    }
    // RRG's ID of the last object comes before the count and is not needed.
    in.skip(cardfile_count_offset(kind) - sizeof signature);
    uint16_t count = 0;
    if (!in.u16(count)) return -1;
    file->card_count = static_cast<int16_t>(count);
    // The count is signed: one with its top bit set reads no card.
    for (int16_t k = 0; k < file->card_count; ++k)
        if (!read_card(in, kind, flags, k + 1 == file->card_count, &file->texts_cut)) return -1;
    // Every card of the file has been read.
    return 0;
}

int16_t WRITE_CARDFILE_BYTES(CARDFILE* file) {
    // A writer on the file's bytes.
    if (!file) return -1;
    // A file that did not open keeps the reason its open left.
    if (!file->stream) {
        if (file->error == 0) file->fault = "the file did not open";
        return -1;
    }
    // A failure is told by the error number of its call: one left over from
    // before would name the wrong reason.
    errno = 0;
    cardfile_writer out(file->stream.get());
    // Counted only as far as the limit: the list may hold more cards than
    // a 16-bit count can.
    std::vector<CARD*> cards;
    for (CARD* c = FIRST_MARKED(file->next_card); c; c = NEXT_MARKED(c)) {
        if (cards.size() == static_cast<size_t>(CARDFILE_MAX_CARDS)) break;
        cards.push_back(c);
    }
    CARD* const rest = cards.empty() ? nullptr : NEXT_MARKED(cards.back());
    const bool cut = rest != nullptr;
    const auto count = static_cast<uint16_t>(cards.size());
    // The header: the signature and the card count.
    if (!out.bytes(SIGNATURE, sizeof SIGNATURE) || !out.u16(count)) return fail_write(file);
    // The first data block starts after the header and the N index entries.
    const auto header_size = static_cast<uint32_t>(cardfile_header_size(cardfile_kind::mgc));
    const auto entry_size = static_cast<uint32_t>(cardfile_index_entry_size(cardfile_kind::mgc));
    uint32_t data_offset = header_size + entry_size * count;
    // Offsets are known in advance from the text lengths, so the file is
    // written in one pass without moving back.
    for (CARD* card : cards) {
        const size_t length = text_length(card);
        // A longer text would wrap around in the 16-bit length field.
        if (length > MAX_TEXT_LENGTH) return fail_write(file, "a card's text is longer than a Cardfile holds");
        if (!out.zeros(RESERVED_SIZE) || !out.u32(data_offset) || !out.zeros(1) || !write_title_field(out, card))
            return fail_write(file);
        data_offset += static_cast<uint32_t>(picture_length(card) + length) + 2;
    }
    // The data blocks, in index order: the picture (or its empty size), the
    // text length, the text.
    for (CARD* card : cards) {
        const size_t length = text_length(card);
        const bool picture = picture_length(card) != 2;
        if (!(picture ? out.bytes(card->picture.get(), card->picture_size) : out.u16(0)) ||
            !out.u16(static_cast<uint16_t>(length)) || (length > 0 && !out.bytes(card->text.get(), length)))
            return fail_write(file);
    }
    // The bytes are whole: on their way to disk while the caller goes on.
    file->stream->start_commit();
    // A cut write names the first card left for the next file.
    file->next_card = rest;
    file->bytes_written = true;
    return cut ? -2 : 0;
}

int16_t COMMIT_CARDFILE(CARDFILE* file) {
    if (!file || !file->stream || !file->bytes_written) return -1;
    file->bytes_written = false;
    // The file is whole: only now does it take the place of the target.
    errno = 0;
    return file->stream->commit() ? 0 : fail_write(file);
}

int16_t WRITE_CARDFILE(CARDFILE* file) {
    CARD* const start = file != nullptr ? file->next_card : nullptr;
    const int16_t result = WRITE_CARDFILE_BYTES(file);
    if (result == -1) return result;
    if (COMMIT_CARDFILE(file) == 0) return result;
    // A file not put in place moves the next write on no further.
    file->next_card = start;
    return -1;
}
