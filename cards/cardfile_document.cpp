// The lossless Cardfile document: the file is read whole into memory, taken
// apart into its header and, per card, the index entry, the bytes before the
// text (picture or object) and the text, and put together again on saving.
#include "cards/cardfile_document.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "bytes/line_compare.h"
#include "bytes/little_endian.h"
#include "cards/byte_stream.h"
#include "cards/card_list.h"
#include "cards/cardfile_layout.h"

namespace {

// Larger than any file of 1,260 cards with pictures and objects; a file past
// it is refused rather than read into memory.
constexpr size_t MAX_FILE_BYTES = size_t(512) << 20;
constexpr size_t OBJECT_ID_FIELD = RRG_OBJECT_ID_FIELD;
constexpr size_t LAST_ID_FIELD = RRG_LAST_ID_FIELD;

uint16_t get_u16(const std::string& s, size_t at) { return le16(s.data() + at); }
uint32_t get_u32(const std::string& s, size_t at) { return le32(s.data() + at); }
void put_u16(std::string& s, size_t at, uint16_t v) { put_le16(s.data() + at, v); }
void put_u32(std::string& s, size_t at, uint32_t v) { put_le32(s.data() + at, v); }

// Every look at the file's bytes goes through here: a span is handed out only
// when all of it lies inside the file.
class span_reader {
public:
    explicit span_reader(const std::string& bytes) : bytes_(bytes) {}

    bool has(uint64_t at, uint64_t size) const { return at <= bytes_.size() && size <= bytes_.size() - at; }
    bool take(uint64_t at, uint64_t size, std::string& out) const {
        if (!has(at, size)) return false;
        out.assign(bytes_, static_cast<size_t>(at), static_cast<size_t>(size));
        return true;
    }
    bool u16(uint64_t at, uint16_t& v) const {
        if (!has(at, 2)) return false;
        v = get_u16(bytes_, static_cast<size_t>(at));
        return true;
    }

private:
    const std::string& bytes_;
};

// The whole file. A read that ends short of the file's size failed on the
// way (or the file changed meanwhile): that is no file to edit, since an
// unchanged save would write the part that was read.
document_load read_whole(const char* path, std::string& bytes) {
    // Refused by its size before a byte of it is read.
    struct stat before {};
    if (stat(path, &before) == 0 && S_ISREG(before.st_mode) && uint64_t(before.st_size) > MAX_FILE_BYTES)
        return document_load::too_large;
    std::unique_ptr<byte_stream> in = open_byte_stream(path, BYTE_STREAM_READ);
    if (!in) return document_load::cannot_open;
    bytes.clear();
    // The size the file had read straight into the string in one read, and
    // anything it has grown by since in steps: through a buffer of its own,
    // the whole file was copied once more.
    if (S_ISREG(before.st_mode) && before.st_size > 0) {
        bytes.resize(size_t(before.st_size));
        bytes.resize(in->read(bytes.data(), bytes.size()));
    }
    char chunk[65536];
    for (;;) {
        const size_t got = in->read(chunk, sizeof chunk);
        if (bytes.size() + got > MAX_FILE_BYTES) return document_load::too_large;
        bytes.append(chunk, got);
        if (got < sizeof chunk) break;
    }
    in->commit();
    struct stat st {};
    if (stat(path, &st) != 0 || static_cast<uint64_t>(st.st_size) != bytes.size()) return document_load::cannot_open;
    return document_load::loaded;
}

// The bytes of a card's data block before its text length: for MGC the
// picture, for RRG the object, as card_object_size steps over them. False
// when they run past the end of the file or are malformed.
bool read_object(const std::string& bytes, cardfile_kind kind, uint64_t at, std::string& object) {
    if (at > bytes.size()) return false;
    const int64_t size = card_object_size(kind, reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                                          bytes.size() - static_cast<size_t>(at));
    if (size < 0) return false;
    object.assign(bytes, static_cast<size_t>(at), static_cast<size_t>(size));
    return true;
}

// The header of a new file of that kind: its signature, then zeros.
std::string new_header(cardfile_kind kind) {
    static const char* const signatures[] = {"MGC", "RRG", "DKO"};
    std::string header(cardfile_header_size(kind), '\0');
    header.replace(0, 3, signatures[static_cast<int>(kind)], 3);
    return header;
}

bool has_offset_field(const std::string& entry) { return entry.size() >= ENTRY_OFFSET_FIELD + 4; }

}  // namespace

cardfile_document::cardfile_document(cardfile_kind kind)
    : kind_(kind), kind_seen_(kind), read_kind_(kind), header_(new_header(kind)) {
    read_bytes_ = header_;
}

document_load cardfile_document::load(const char* path) {
    // Taken before the read, so that a change made while reading shows later.
    const file_stamp stamp = stamp_of(path);
    std::string bytes;
    const document_load got = read_whole(path, bytes);
    if (got != document_load::loaded) return got;
    const document_load status = load_bytes(std::move(bytes));
    if (status == document_load::loaded) stamp_ = stamp;
    return status;
}

document_load cardfile_document::load_bytes(std::string bytes) {
    if (bytes.size() > MAX_FILE_BYTES) return document_load::too_large;
    span_reader in(bytes);

    // The kind by its signature, then the header of that kind.
    cardfile_kind kind = cardfile_kind::mgc;
    if (!cardfile_kind_of(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &kind))
        return document_load::not_a_cardfile;
    kind_seen_ = kind;
    if (!cardfile_kind_readable(kind)) return document_load::unreadable_kind;
    const size_t header_size = cardfile_header_size(kind);
    const size_t entry_size = cardfile_index_entry_size(kind);
    std::string header;
    if (!in.take(0, header_size, header)) return document_load::damaged;
    const uint16_t count = get_u16(header, cardfile_count_offset(kind));

    // Each card through its index entry; the count is taken as unsigned, so
    // that every card a file holds is kept.
    std::vector<document_card> cards;
    cards.reserve(count);
    std::vector<read_card> read_cards;
    read_cards.reserve(count);
    uint64_t next_id = next_id_;
    for (size_t k = 0; k < count; ++k) {
        document_card card;
        card.id = next_id++;
        if (!in.take(header_size + uint64_t(k) * entry_size, entry_size, card.entry)) return document_load::damaged;
        const uint64_t data = get_u32(card.entry, ENTRY_OFFSET_FIELD);
        if (!read_object(bytes, kind, data, card.object)) return document_load::damaged;
        const uint64_t at = data + card.object.size();
        // The length is taken as unsigned: every byte of the text is kept.
        // A short length with a high byte of 0xFF is told by where the
        // card's data ends: at the next card's data, or at the end of the file.
        uint16_t field = 0;
        if (!in.u16(at, field)) return document_load::damaged;
        uint64_t data_end = bytes.size();
        if (k + 1 < count) {
            std::string next_offset;
            data_end = in.take(header_size + uint64_t(k + 1) * entry_size + ENTRY_OFFSET_FIELD, 4, next_offset)
                           ? get_u32(next_offset, 0)
                           : UINT64_MAX;
        }
        const uint16_t length = cardfile_text_length(field, at + 2, data_end);
        card.short_length = length != field;
        if (!in.take(at + 2, length, card.text)) return document_load::damaged;
        read_cards.push_back({card.id, size_t(header_size + uint64_t(k) * entry_size), entry_size, uint32_t(data),
                              size_t(data), card.object.size(), size_t(at + 2), card.text.size(), card.short_length});
        cards.push_back(std::move(card));
    }

    kind_ = kind;
    read_kind_ = kind;
    header_ = std::move(header);
    cards_ = std::move(cards);
    read_cards_ = std::move(read_cards);
    read_bytes_ = std::move(bytes);
    next_id_ = next_id;
    stamp_ = file_stamp();
    return document_load::loaded;
}

bool cardfile_document::as_read() const {
    if (kind_ != read_kind_ || cards_.size() != read_cards_.size()) return false;
    const std::string_view bytes(read_bytes_);
    for (size_t k = 0; k < cards_.size(); ++k) {
        const document_card& now = cards_[k];
        const read_card& read = read_cards_[k];
        if (now.short_length != read.short_length || now.entry.size() != read.entry_size ||
            bytes.substr(read.object_at, read.object_size) != now.object ||
            bytes.substr(read.text_at, read.text_size) != now.text)
            return false;
        const std::string_view entry = bytes.substr(read.entry_at, read.entry_size);
        if (!has_offset_field(now.entry)) {
            if (entry != now.entry) return false;
        } else if (get_u32(now.entry, ENTRY_OFFSET_FIELD) != read.offset ||
                   entry.substr(0, ENTRY_OFFSET_FIELD) != std::string_view(now.entry).substr(0, ENTRY_OFFSET_FIELD) ||
                   entry.substr(ENTRY_OFFSET_FIELD + 4) != std::string_view(now.entry).substr(ENTRY_OFFSET_FIELD + 4)) {
            return false;
        }
    }
    return true;
}

std::string cardfile_document::bytes() const {
    if (as_read()) return read_bytes_;
    const size_t header_size = cardfile_header_size(kind_);
    const size_t entry_size = cardfile_index_entry_size(kind_);

    // The header as read, with the new count and, where an object was added
    // and is still there, the last object ID given; a file whose header is
    // behind its own objects keeps it so until then.
    std::string out = header_;
    put_u16(out, cardfile_count_offset(kind_), static_cast<uint16_t>(cards_.size()));
    if (kind_ == cardfile_kind::rrg) {
        uint32_t last_id = get_u32(header_, LAST_ID_FIELD);
        for (const document_card& c : cards_)
            if (c.object_added) last_id = std::max(last_id, get_u32(c.object, OBJECT_ID_FIELD));
        put_u32(out, LAST_ID_FIELD, last_id);
    }

    // The index, each entry as read but for the offset of its data block; the
    // blocks follow the index in its order, without gaps.
    uint64_t data = header_size + uint64_t(cards_.size()) * entry_size;
    for (const document_card& c : cards_) {
        std::string entry = c.entry;
        put_u32(entry, ENTRY_OFFSET_FIELD, static_cast<uint32_t>(data));
        out += entry;
        data += c.object.size() + 2 + c.text.size();
    }
    for (const document_card& c : cards_) {
        out += c.object;
        const auto length = static_cast<uint16_t>(c.text.size());
        append_le16(out, c.short_length ? cardfile_short_length_field(length) : length);
        out += c.text;
    }
    return out;
}

bool cardfile_document::save(const char* path) {
    const bool unchanged = as_read();
    const std::string image = bytes();
    // Offsets are 32-bit; a document that outgrew them cannot be written.
    if (image.size() > UINT32_MAX) return false;
    std::unique_ptr<byte_stream> out = open_byte_stream(path, BYTE_STREAM_WRITE);
    if (!out) return false;
    if (out->write(image.data(), image.size()) != image.size()) {
        out->discard();
        return false;
    }
    if (!out->commit()) return false;
    // What is on disk now is what an unchanged save writes again.
    read_bytes_ = image;
    const size_t header_size = cardfile_header_size(kind_);
    header_ = image.substr(0, header_size);
    size_t data = header_size + cards_.size() * cardfile_index_entry_size(kind_);
    for (size_t k = 0; k < cards_.size(); ++k) {
        put_u32(cards_[k].entry, ENTRY_OFFSET_FIELD, static_cast<uint32_t>(data));
        data += cards_[k].object.size() + 2 + cards_[k].text.size();
    }
    for (document_card& c : cards_) c.object_added = false;
    if (!unchanged) {
        // Where each card lies in what was written, as bytes() lays it out;
        // written as read, the cards lie where they did.
        read_cards_.clear();
        read_cards_.reserve(cards_.size());
        size_t entry_at = header_size;
        size_t block_at = entry_at;
        for (const document_card& c : cards_) block_at += c.entry.size();
        for (const document_card& c : cards_) {
            read_cards_.push_back({c.id, entry_at, c.entry.size(), 0, block_at, c.object.size(),
                                   block_at + c.object.size() + 2, c.text.size(), c.short_length});
            entry_at += c.entry.size();
            block_at += c.object.size() + 2 + c.text.size();
        }
    }
    // The cards as they are now are the cards as read: their ids, and the
    // offsets in their entries, which a file written as read may hold otherwise.
    for (size_t k = 0; k < cards_.size(); ++k) {
        read_cards_[k].id = cards_[k].id;
        if (has_offset_field(cards_[k].entry)) read_cards_[k].offset = get_u32(cards_[k].entry, ENTRY_OFFSET_FIELD);
    }
    read_kind_ = kind_;
    stamp_ = stamp_of(path);
    return true;
}

cardfile_document::file_stamp cardfile_document::stamp_of(const char* path) {
    file_stamp stamp;
    struct stat st {};
    if (stat(path, &st) != 0) return stamp;
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    stamp.size = uint64_t(st.st_size);
    stamp.seconds = int64_t(st.st_mtim.tv_sec);
    stamp.nanoseconds = int64_t(st.st_mtim.tv_nsec);
    stamp.change_seconds = int64_t(st.st_ctim.tv_sec);
    stamp.change_nanoseconds = int64_t(st.st_ctim.tv_nsec);
    stamp.known = true;
    return stamp;
}

bool cardfile_document::changed_on_disk(const char* path) {
    if (!stamp_.known) return false;
    const file_stamp now = stamp_of(path);
    if (now == stamp_) return false;
    if (!now.known || now.size != read_bytes_.size()) return true;
    // Same size: the bytes tell. A file written again as it was is the same.
    std::string bytes;
    if (read_whole(path, bytes) != document_load::loaded || bytes != read_bytes_) return true;
    stamp_ = now;
    return false;
}

std::optional<document_card> cardfile_document::card_as_read(uint64_t id) const {
    for (const read_card& read : read_cards_)
        if (read.id == id) {
            document_card card;
            card.id = read.id;
            card.entry = read_bytes_.substr(read.entry_at, read.entry_size);
            if (has_offset_field(card.entry)) put_u32(card.entry, ENTRY_OFFSET_FIELD, read.offset);
            card.object = read_bytes_.substr(read.object_at, read.object_size);
            card.text = read_bytes_.substr(read.text_at, read.text_size);
            card.short_length = read.short_length;
            return card;
        }
    return std::nullopt;
}

size_t cardfile_document::index_of(uint64_t id) const {
    for (size_t k = 0; k < cards_.size(); ++k)
        if (cards_[k].id == id) return k;
    return cards_.size();
}

std::string cardfile_document::title(size_t index) const { return title_of(cards_[index]); }

std::string cardfile_document::title_of(const document_card& c) const {
    const size_t field = std::min(DOCUMENT_MAX_TITLE_CHARS, c.entry.size() - ENTRY_TITLE_FIELD);
    return std::string(c.entry.data() + ENTRY_TITLE_FIELD, strnlen(c.entry.data() + ENTRY_TITLE_FIELD, field));
}

size_t cardfile_document::title_position(const std::string& title) const {
    // The card list's own comparer, so that the viewer shows the cards in the
    // order every command writes them.
    size_t position = 0;
    while (position < cards_.size()) {
        if (LINE_COMPARE_NO_CASE(title.c_str(), this->title(position).c_str()) < 0) break;
        ++position;
    }
    return position;
}

void cardfile_document::write_title(document_card& card, const std::string& title) const {
    const size_t field = card.entry.size() - ENTRY_TITLE_FIELD;
    card.entry.replace(ENTRY_TITLE_FIELD, field, std::string(field, '\0'));
    card.entry.replace(ENTRY_TITLE_FIELD, std::min(title.size(), field), title, 0, std::min(title.size(), field));
}

document_card cardfile_document::make_card(const std::string& title, const std::string& text) {
    document_card card;
    card.id = next_id_++;
    card.entry.assign(cardfile_index_entry_size(kind_), '\0');
    write_title(card, title);
    card.object.assign(2, '\0');
    card.text = text;
    return card;
}

size_t cardfile_document::add_card(const std::string& title, const std::string& text) {
    const size_t position = title_position(title);
    cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(position), make_card(title, text));
    return position;
}

void cardfile_document::change_kind(cardfile_kind kind, std::vector<document_card> cards) {
    const size_t header_size = cardfile_header_size(kind);
    if (kind == read_kind_ && read_bytes_.size() >= header_size) {
        header_ = read_bytes_.substr(0, header_size);
    } else {
        header_ = new_header(kind);
    }
    kind_ = kind;
    cards_ = std::move(cards);
    for (document_card& c : cards_)
        if (kind_ == cardfile_kind::rrg && c.object.size() >= OBJECT_ID_FIELD + 4 &&
            get_u32(c.object, OBJECT_ID_FIELD) == 0)
            give_new_object_id(c);
}

void cardfile_document::give_new_object_id(document_card& card) const {
    // An object is known to the file by its ID, so a new card's object gets a
    // new one, above every ID the file holds.
    if (kind_ != cardfile_kind::rrg || card.object.size() < OBJECT_ID_FIELD + 4) return;
    uint32_t last_id = get_u32(header_, LAST_ID_FIELD);
    for (const document_card& c : cards_)
        if (c.object.size() >= OBJECT_ID_FIELD + 4) last_id = std::max(last_id, get_u32(c.object, OBJECT_ID_FIELD));
    put_u32(card.object, OBJECT_ID_FIELD, last_id + 1);
    card.object_added = true;
}

size_t cardfile_document::duplicate_card(size_t index) {
    document_card copy = cards_[index];
    copy.id = next_id_++;
    give_new_object_id(copy);
    cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(index + 1), std::move(copy));
    return index + 1;
}

size_t cardfile_document::merge_card(document_card card) {
    card.id = next_id_++;
    card.object_added = false;
    give_new_object_id(card);
    // Index entries of MGC and RRG have one size; the guard keeps a title
    // field whole should that ever differ.
    card.entry.resize(cardfile_index_entry_size(kind_), '\0');
    const size_t position = title_position(title_of(card));
    cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(position), std::move(card));
    return position;
}

size_t cardfile_document::set_title(size_t index, const std::string& title) {
    document_card card = remove_card(index);
    write_title(card, title);
    const size_t position = title_position(title);
    insert_card(position, std::move(card));
    return position;
}

void cardfile_document::set_text(size_t index, const std::string& text) {
    document_card& card = cards_[index];
    if (card.text == text) return;
    card.text = text;
    card.short_length = false;
}

document_card cardfile_document::remove_card(size_t index) {
    document_card card = std::move(cards_[index]);
    cards_.erase(cards_.begin() + static_cast<std::ptrdiff_t>(index));
    return card;
}

void cardfile_document::insert_card(size_t index, document_card card) {
    cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(std::min(index, cards_.size())), std::move(card));
}

void cardfile_document::move_card(size_t from, size_t to) { insert_card(to, remove_card(from)); }
