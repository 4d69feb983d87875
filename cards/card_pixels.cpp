#include "cards/card_pixels.h"

#include <algorithm>

namespace {

uint32_t u16_at(const std::string& s, size_t at) {
    return static_cast<unsigned char>(s[at]) | static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8;
}

uint32_t u32_at(const std::string& s, size_t at) { return u16_at(s, at) | u16_at(s, at + 2) << 16; }

bool start(rgba_image* image, uint64_t width, uint64_t height) {
    if (width == 0 || height == 0 || width * height > CARD_PIXELS_MAX) return false;
    image->width = static_cast<uint32_t>(width);
    image->height = static_cast<uint32_t>(height);
    image->rgba.assign(static_cast<size_t>(width * height * 4), 255);
    return true;
}

void put(rgba_image* image, uint64_t x, uint64_t y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = image->rgba.data() + (y * image->width + x) * 4;
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
}

// Windows monochrome bits: rows from the top, each padded to stride bytes,
// the leftmost pixel in the high bit, a 0 bit black.
bool mono_bits(const std::string& o, size_t at, size_t size, uint64_t width, uint64_t height, uint64_t stride,
               rgba_image* image) {
    if (stride < (width + 7) / 8 || stride * height > size || !start(image, width, height)) return false;
    for (uint64_t y = 0; y < height; ++y)
        for (uint64_t x = 0; x < width; ++x) {
            const bool white = (static_cast<unsigned char>(o[at + y * stride + x / 8]) >> (7 - x % 8)) & 1;
            if (!white) put(image, x, y, 0, 0, 0);
        }
    return true;
}

// A packed device-independent bitmap: a BITMAPCOREHEADER (12 bytes) or a
// BITMAPINFOHEADER (40 bytes or more), its colour table, then rows from the
// bottom (from the top when the height is negative), each padded to 32 bits.
bool dib(const std::string& o, size_t at, size_t size, rgba_image* image) {
    if (size < 12) return false;
    const uint32_t header = u32_at(o, at);
    int64_t width = 0, height = 0;
    uint32_t bit_count = 0, compression = 0, used = 0;
    size_t entry = 4;
    if (header == 12) {
        width = u16_at(o, at + 4);
        height = u16_at(o, at + 6);
        bit_count = u16_at(o, at + 10);
        entry = 3;
    } else if (header >= 40 && header <= size) {
        width = static_cast<int32_t>(u32_at(o, at + 4));
        height = static_cast<int32_t>(u32_at(o, at + 8));
        bit_count = u16_at(o, at + 14);
        compression = u32_at(o, at + 16);
        used = u32_at(o, at + 32);
    } else {
        return false;
    }
    const bool top_down = height < 0;
    if (top_down) height = -height;
    if (width <= 0 || height <= 0) return false;
    // Uncompressed only, and bit fields only in their default layout.
    uint32_t masks = 0;
    if (compression == 3 && (bit_count == 16 || bit_count == 32) && header == 40)
        masks = 12;
    else if (compression != 0)
        return false;
    if (bit_count != 1 && bit_count != 4 && bit_count != 8 && bit_count != 16 && bit_count != 24 && bit_count != 32)
        return false;
    const uint64_t colours = bit_count <= 8 ? (used != 0 && used < (1u << bit_count) ? used : 1u << bit_count) : 0;
    const uint64_t table = at + uint64_t(header) + masks;
    const uint64_t bits = table + colours * entry;
    const uint64_t stride = (uint64_t(width) * bit_count + 31) / 32 * 4;
    if (bits + stride * uint64_t(height) > at + uint64_t(size)) return false;
    uint32_t red_mask = 0x7C00, green_mask = 0x03E0, blue_mask = 0x001F;
    if (masks) {
        red_mask = u32_at(o, at + header), green_mask = u32_at(o, at + header + 4),
        blue_mask = u32_at(o, at + header + 8);
        const bool default_16 = bit_count == 16 && ((red_mask == 0x7C00 && green_mask == 0x03E0 && blue_mask == 0x1F) ||
                                                    (red_mask == 0xF800 && green_mask == 0x07E0 && blue_mask == 0x1F));
        const bool default_32 = bit_count == 32 && red_mask == 0xFF0000 && green_mask == 0xFF00 && blue_mask == 0xFF;
        if (!default_16 && !default_32) return false;
    }
    if (!start(image, uint64_t(width), uint64_t(height))) return false;
    for (uint64_t row = 0; row < uint64_t(height); ++row) {
        const uint64_t y = top_down ? row : uint64_t(height) - 1 - row;
        const size_t line = static_cast<size_t>(bits + row * stride);
        for (uint64_t x = 0; x < uint64_t(width); ++x) {
            if (bit_count <= 8) {
                const uint64_t bit = x * bit_count;
                const unsigned byte = static_cast<unsigned char>(o[line + bit / 8]);
                const unsigned index = (byte >> (8 - bit_count - bit % 8)) & ((1u << bit_count) - 1);
                if (index >= colours) {
                    put(image, x, y, 0, 0, 0);
                    continue;
                }
                const size_t c = static_cast<size_t>(table + index * entry);
                put(image, x, y, static_cast<uint8_t>(o[c + 2]), static_cast<uint8_t>(o[c + 1]),
                    static_cast<uint8_t>(o[c]));
            } else if (bit_count == 16) {
                const uint32_t v = u16_at(o, line + x * 2);
                const bool wide_green = green_mask == 0x07E0;
                const uint32_t r = wide_green ? (v >> 11) & 31 : (v >> 10) & 31;
                const uint32_t g = wide_green ? ((v >> 5) & 63) * 255 / 63 : ((v >> 5) & 31) * 255 / 31;
                const uint32_t b = v & 31;
                put(image, x, y, static_cast<uint8_t>(r * 255 / 31), static_cast<uint8_t>(g),
                    static_cast<uint8_t>(b * 255 / 31));
            } else {
                const size_t p = line + x * (bit_count / 8);
                put(image, x, y, static_cast<uint8_t>(o[p + 2]), static_cast<uint8_t>(o[p + 1]),
                    static_cast<uint8_t>(o[p]));
            }
        }
    }
    return true;
}

}  // namespace

bool card_picture_pixels(const std::string& o, const card_picture_place& place, rgba_image* image) {
    using format = card_picture_place::picture_format;
    if (place.data_offset > o.size()) return false;
    const size_t at = place.data_offset, size = std::min(place.data_size, o.size() - at);
    switch (place.format) {
    case format::mgc_bitmap:
        return mono_bits(o, at, size, place.width, place.height, (uint64_t(place.width) + 15) / 16 * 2, image);
    case format::bitmap: {
        // A 16-bit Windows BITMAP record (type, width, height, bytes per row,
        // planes, bits per pixel), written with or without the 4 bytes of the
        // pointer to its bits, then the bits; the data size tells which.
        // Monochrome ones only.
        constexpr size_t short_record = 10, long_record = 14;
        if (size < short_record) return false;
        if (static_cast<unsigned char>(o[at + 8]) != 1 || static_cast<unsigned char>(o[at + 9]) != 1) return false;
        const uint64_t bits_size = uint64_t(u16_at(o, at + 6)) * u16_at(o, at + 4);
        const size_t record = size >= long_record && size - long_record == bits_size ? long_record : short_record;
        return mono_bits(o, at + record, size - record, u16_at(o, at + 2), u16_at(o, at + 4), u16_at(o, at + 6), image);
    }
    case format::dib: return dib(o, at, size, image);
    case format::metafile:
    case format::other:
    case format::none: return false;
    }
    return false;
}
