// Cardfile bytes built in the tests from a small description: numbers,
// OLE 1.0 objects and data blocks laid out as the programs that write them
// lay them out, independently of the reader.
#pragma once

#include <cstdint>
#include <string>

namespace card_bytes {

inline std::string le16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
inline std::string le32(uint32_t v) { return le16(static_cast<uint16_t>(v)) + le16(static_cast<uint16_t>(v >> 16)); }

// An OLE string: its length counts the terminating zero; empty is length 0.
inline std::string ole_string(const std::string& s) {
    return s.empty() ? le32(0) : le32(static_cast<uint32_t>(s.size() + 1)) + s + '\0';
}

constexpr uint32_t OLE_VERSION = 0x0501;

// The body of a METAFILEPICT, BITMAP or DIB picture: extents in HIMETRIC,
// then the data with its size.
inline std::string picture_body(uint32_t width, uint32_t height, const std::string& data) {
    return le32(width) + le32(height) + le32(static_cast<uint32_t>(data.size())) + data;
}

// A presentation of a standard picture class.
inline std::string standard_presentation(const std::string& picture_class, const std::string& data) {
    return le32(OLE_VERSION) + le32(5) + ole_string(picture_class) + picture_body(423, 53, data);
}

// A presentation in a clipboard format of its own; format 0 names a
// registered format.
inline std::string generic_presentation(const std::string& server_class, uint32_t clipboard_format,
                                        const std::string& format_name, const std::string& data) {
    std::string out = le32(OLE_VERSION) + le32(5) + ole_string(server_class) + le32(clipboard_format);
    if (clipboard_format == 0) out += le32(static_cast<uint32_t>(format_name.size())) + format_name;
    return out + le32(static_cast<uint32_t>(data.size())) + data;
}

inline std::string no_presentation() { return le32(OLE_VERSION) + le32(0); }

inline std::string embedded_object(const std::string& server_class, const std::string& native,
                                   const std::string& presentation) {
    return le32(OLE_VERSION) + le32(2) + ole_string(server_class) + ole_string("") + ole_string("") +
           le32(static_cast<uint32_t>(native.size())) + native + presentation;
}

inline std::string linked_object(const std::string& server_class, const std::string& topic, const std::string& item,
                                 const std::string& presentation) {
    return le32(OLE_VERSION) + le32(1) + ole_string(server_class) + ole_string(topic) + ole_string(item) +
           ole_string("") + le32(0) + le32(1) + presentation;
}

inline std::string static_object(const std::string& picture_class, const std::string& data) {
    return le32(OLE_VERSION) + le32(3) + ole_string(picture_class) + picture_body(423, 53, data);
}

// A 16 x 2 monochrome picture as a device-dependent bitmap (BITMAP), as a
// device-independent one (DIB), as a metafile (METAFILEPICT), and as the bits
// of an MGC card's picture.
inline std::string mono_bits() { return std::string("\xF0\x0F\x0F\xF0", 4); }
inline std::string bitmap16() {
    return le16(0) + le16(16) + le16(2) + le16(2) + std::string("\x01\x01", 2) + mono_bits();
}
inline std::string dib16() {
    std::string bits;
    for (const char* row : {"\xF0\x0F\0\0", "\x0F\xF0\0\0"}) bits += std::string(row, 4);
    return le32(40) + le32(16) + le32(2) + le16(1) + le16(1) + le32(0) + le32(8) + le32(0) + le32(0) + le32(2) +
           le32(0) + std::string("\0\0\0\0\xFF\xFF\xFF\0", 8) + bits;
}
inline std::string metafile16() {
    // mm, xExt, yExt, hMF; then a metafile of its 18-byte header and the end record.
    const std::string header = le16(1) + le16(9) + le16(0x300) + le32(12) + le16(0) + le32(3) + le16(0);
    return le16(8) + le16(423) + le16(53) + le16(0) + header + le32(3) + le16(0);
}

// An RRG data block: the object with its ID and the 14 bytes after it, then
// the text; an empty object gives a card without one.
inline std::string rrg_block(uint32_t object_id, const std::string& object, uint16_t object_kind,
                             const std::string& text) {
    std::string block;
    if (object.empty())
        block = le16(0);
    else
        block = le16(1) + le32(object_id) + object + le16(8) + le16(16) + le16(10) + le16(20) + le16(26) + le16(22) +
                le16(object_kind);
    return block + le16(static_cast<uint16_t>(text.size())) + text;
}

// An MGC data block; a picture is placed at (10, 20).
inline std::string mgc_block(const std::string& picture, const std::string& text) {
    std::string block = le16(static_cast<uint16_t>(picture.size()));
    if (!picture.empty()) block += le16(16) + le16(2) + le16(10) + le16(20) + picture;
    return block + le16(static_cast<uint16_t>(text.size())) + text;
}

}  // namespace card_bytes
