// Stepping over a card's picture or OLE 1.0 object by its own structure; the
// layouts are set out in card_object.h. Every length the object gives is
// only ever skipped, never allocated, and each skip is checked by the source.
#include "cards/card_object.h"

#include "bytes/little_endian.h"
#include "cards/cardfile_layout.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr size_t SIGNATURE_SIZE = CARDFILE_SIGNATURE_SIZE;
// The width, height and position that come between a picture's size and its bits.
constexpr uint64_t PICTURE_PLACEMENT = 8;
// Character width and height, the rectangle and the object kind after an object.
constexpr uint64_t OBJECT_TRAILER = 14;

constexpr uint32_t OLE_LINKED = 1;
constexpr uint32_t OLE_EMBEDDED = 2;
constexpr uint32_t OLE_STATIC = OLE_FORMAT_STATIC;
constexpr uint32_t PRESENTATION_NONE = 0;
constexpr uint32_t PRESENTATION_PRESENT = 5;

// The longest class string that names a standard picture, with its zero.
constexpr size_t CLASS_NAME_ROOM = 16;

bool read_u16(card_object_source& in, uint16_t& value) {
    unsigned char b[2];
    if (!in.read(b, sizeof b)) return false;
    value = le16(b);
    return true;
}

bool read_u32(card_object_source& in, uint32_t& value) {
    unsigned char b[4];
    if (!in.read(b, sizeof b)) return false;
    value = le32(b);
    return true;
}

// A u32 size and that many bytes.
bool skip_sized(card_object_source& in) {
    uint32_t size = 0;
    return read_u32(in, size) && in.skip(size);
}

// A string: its u32 length counts the zero that ends it.
bool skip_string(card_object_source& in) { return skip_sized(in); }

// A class string, kept only as far as telling a standard picture class
// (METAFILEPICT, BITMAP, DIB) from any other.
bool read_class(card_object_source& in, bool& standard_picture, std::string* kept = nullptr) {
    uint32_t length = 0;
    if (!read_u32(in, length)) return false;
    standard_picture = false;
    if (length > CLASS_NAME_ROOM) return in.skip(length);
    char name[CLASS_NAME_ROOM + 1] = {};
    if (!in.read(name, length)) return false;
    // Compared up to the string's own zero, so a length that leaves the
    // zero out names the same class.
    for (const char* known : {"METAFILEPICT", "BITMAP", "DIB"})
        if (std::strcmp(name, known) == 0) standard_picture = true;
    if (kept) *kept = name;
    return true;
}

// What follows a presentation's class string; a standard picture's size and
// bytes go to place when it is given.
bool skip_presentation_body(card_object_source& in, bool standard_picture, const std::string& class_name = {},
                            card_picture_place* place = nullptr) {
    if (standard_picture) {
        uint32_t width = 0, height = 0, size = 0;
        if (!read_u32(in, width) || !read_u32(in, height) || !read_u32(in, size)) return false;
        if (place) {
            using format = card_picture_place::picture_format;
            place->format = class_name == "DIB"      ? format::dib
                            : class_name == "BITMAP" ? format::bitmap
                                                     : format::metafile;
            place->width = width;
            place->height = height;
            place->data_offset = static_cast<size_t>(in.position());
            place->data_size = size;
        }
        return in.skip(size);
    }
    uint32_t clipboard_format = 0;
    if (!read_u32(in, clipboard_format)) return false;
    // Format 0 is a registered clipboard format, named before the data.
    if (clipboard_format == 0 && !skip_sized(in)) return false;
    return skip_sized(in);
}

// The presentation that ends a linked or embedded object; it may be none.
bool skip_presentation(card_object_source& in, card_picture_place* place) {
    uint32_t version = 0, format_id = 0;
    if (!read_u32(in, version) || !read_u32(in, format_id)) return false;
    if (format_id == PRESENTATION_NONE) return true;
    if (format_id != PRESENTATION_PRESENT) return false;
    bool standard_picture = false;
    std::string name;
    return read_class(in, standard_picture, &name) && skip_presentation_body(in, standard_picture, name, place);
}

// The object's own class string comes first in each kind; it names the
// object for a placeholder.
bool skip_ole_object(card_object_source& in, card_picture_place* place = nullptr) {
    uint32_t version = 0, format_id = 0;
    if (!read_u32(in, version) || !read_u32(in, format_id)) return false;
    if (place) place->ole_format = format_id;
    bool standard_picture = false;
    std::string name;
    switch (format_id) {
    case OLE_LINKED: {
        uint32_t reserved = 0, update = 0;
        return read_class(in, standard_picture, place ? &place->class_name : nullptr) && skip_string(in) &&
               skip_string(in) && skip_string(in) && read_u32(in, reserved) && read_u32(in, update) &&
               skip_presentation(in, place);
    }
    case OLE_EMBEDDED:
        return read_class(in, standard_picture, place ? &place->class_name : nullptr) && skip_string(in) &&
               skip_string(in) && skip_sized(in) && skip_presentation(in, place);
    case OLE_STATIC:
        return read_class(in, standard_picture, &name) && skip_presentation_body(in, standard_picture, name, place);
    default: return false;
    }
}

bool step_over_picture(card_object_source& in) {
    uint16_t picture_size = 0;
    if (!read_u16(in, picture_size)) return false;
    return picture_size == 0 || in.skip(PICTURE_PLACEMENT + picture_size);
}

bool step_over_object(card_object_source& in) {
    uint16_t flag = 0;
    if (!read_u16(in, flag)) return false;
    if (flag == 0) return true;
    uint32_t object_id = 0;
    return read_u32(in, object_id) && skip_ole_object(in) && in.skip(OBJECT_TRAILER);
}

// Bytes in memory, every read and skip checked against what is left.
class memory_source final : public card_object_source {
public:
    memory_source(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    bool read(void* dest, size_t size) override {
        if (size > size_ - at_) return false;
        if (size > 0) std::memcpy(dest, data_ + at_, size);
        at_ += size;
        return true;
    }
    bool skip(uint64_t size) override {
        if (size > size_ - at_) return false;
        at_ += static_cast<size_t>(size);
        return true;
    }
    uint64_t position() const override { return at_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace

bool cardfile_kind_of(const uint8_t* bytes, size_t size, cardfile_kind* kind) {
    if (!bytes || size < SIGNATURE_SIZE) return false;
    struct signature {
        const char* text;
        cardfile_kind kind;
    };
    static constexpr signature signatures[] = {
        {"MGC", cardfile_kind::mgc}, {"RRG", cardfile_kind::rrg}, {"DKO", cardfile_kind::dko}};
    for (const signature& s : signatures) {
        if (std::memcmp(bytes, s.text, SIGNATURE_SIZE) != 0) continue;
        if (kind) *kind = s.kind;
        return true;
    }
    return false;
}

size_t cardfile_header_size(cardfile_kind kind) {
    return kind == cardfile_kind::mgc ? MGC_HEADER_SIZE : RRG_HEADER_SIZE;
}

size_t cardfile_index_entry_size(cardfile_kind kind) { return kind == cardfile_kind::dko ? 0 : INDEX_ENTRY_SIZE; }

uint16_t cardfile_text_length(uint16_t field, uint64_t text_start, uint64_t data_end) {
    const uint16_t low = field & 0xFF;
    const bool high_ff = (field >> 8) == 0xFF;
    if (high_ff && text_start <= data_end && data_end - text_start == low && text_start + field > data_end) return low;
    return field;
}

size_t cardfile_count_offset(cardfile_kind kind) {
    return kind == cardfile_kind::mgc ? MGC_COUNT_FIELD : RRG_COUNT_FIELD;
}

bool cardfile_kind_readable(cardfile_kind kind) { return kind != cardfile_kind::dko; }

const char* cardfile_kind_name(cardfile_kind kind) {
    switch (kind) {
    case cardfile_kind::mgc: return "Windows Cardfile (MGC)";
    case cardfile_kind::rrg: return "Windows 3.1 Cardfile (RRG)";
    case cardfile_kind::dko: return "Windows NT Cardfile (DKO)";
    }
    return "Cardfile";
}

bool step_over_card_object(cardfile_kind kind, card_object_source& in) {
    switch (kind) {
    case cardfile_kind::mgc: return step_over_picture(in);
    case cardfile_kind::rrg: return step_over_object(in);
    case cardfile_kind::dko: return false;
    }
    return false;
}

int64_t card_object_size(cardfile_kind kind, const uint8_t* data, size_t size) {
    memory_source in(data, size);
    if (!step_over_card_object(kind, in)) return -1;
    return static_cast<int64_t>(in.position());
}

bool card_picture_of(cardfile_kind kind, const uint8_t* data, size_t size, card_picture_place* place) {
    if (!place) return false;
    *place = card_picture_place();
    memory_source in(data, size);
    using format = card_picture_place::picture_format;
    if (kind == cardfile_kind::mgc) {
        uint16_t picture_size = 0, width = 0, height = 0, x = 0, y = 0;
        if (!read_u16(in, picture_size) || picture_size == 0) return false;
        if (!read_u16(in, width) || !read_u16(in, height) || !read_u16(in, x) || !read_u16(in, y)) return false;
        place->format = format::mgc_bitmap;
        place->width = width;
        place->height = height;
        place->data_offset = static_cast<size_t>(in.position());
        place->data_size = picture_size;
        place->left = x;
        place->top = y;
        place->right = x + width;
        place->bottom = y + height;
        return in.skip(picture_size);
    }
    if (kind != cardfile_kind::rrg) return false;
    uint16_t flag = 0;
    uint32_t object_id = 0;
    if (!read_u16(in, flag) || flag == 0 || !read_u32(in, object_id)) return false;
    place->format = format::other;
    if (!skip_ole_object(in, place)) return false;
    uint16_t trailer[7] = {};
    for (uint16_t& field : trailer)
        if (!read_u16(in, field)) return false;
    place->char_width = trailer[0];
    place->char_height = trailer[1];
    place->left = static_cast<int16_t>(trailer[2]);
    place->top = static_cast<int16_t>(trailer[3]);
    place->right = static_cast<int16_t>(trailer[4]);
    place->bottom = static_cast<int16_t>(trailer[5]);
    return true;
}

bool place_card_picture(cardfile_kind kind, std::string& object, int left, int top) {
    card_picture_place place;
    if (!card_picture_of(kind, reinterpret_cast<const uint8_t*>(object.data()), object.size(), &place)) return false;
    if (kind == cardfile_kind::mgc) {
        // The place follows the picture size, width and height.
        constexpr size_t place_field = 6;
        if (left < 0 || top < 0 || left > 0xFFFF || top > 0xFFFF) return false;
        put_le16(object.data() + place_field, static_cast<uint16_t>(left));
        put_le16(object.data() + place_field + 2, static_cast<uint16_t>(top));
        return true;
    }
    // The rectangle lies in the trailer after the object: character width
    // and height, then left, top, right, bottom, then the object kind.
    const int right = left + (place.right - place.left), bottom = top + (place.bottom - place.top);
    for (int v : {left, top, right, bottom})
        if (v < INT16_MIN || v > INT16_MAX) return false;
    const int64_t end = card_object_size(kind, reinterpret_cast<const uint8_t*>(object.data()), object.size());
    if (end < int64_t(OBJECT_TRAILER)) return false;
    char* field = object.data() + (static_cast<size_t>(end) - OBJECT_TRAILER + 4);
    for (int v : {left, top, right, bottom}) {
        put_le16(field, static_cast<uint16_t>(static_cast<int16_t>(v)));
        field += 2;
    }
    return true;
}
