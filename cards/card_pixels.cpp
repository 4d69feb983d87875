#include "cards/card_pixels.h"

#include <algorithm>

namespace {

// A picture's bytes: every read is checked against them, so that a size or
// offset taken from the file can never read outside.
struct picture_bytes {
    const std::string& s;
    size_t at, size;
    unsigned u8(uint64_t k) const { return k < size ? static_cast<unsigned char>(s[at + size_t(k)]) : 0; }
    uint32_t u16(uint64_t k) const { return u8(k) | u8(k + 1) << 8; }
    uint32_t u32(uint64_t k) const { return u16(k) | u16(k + 2) << 16; }
    // Whether count bytes from from lie inside.
    bool holds(uint64_t from, uint64_t count) const { return from <= size && count <= size - from; }
};

constexpr uint32_t opaque(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }
constexpr uint32_t BLACK = 0xFF000000u, WHITE = 0xFFFFFFFFu, UNSET = 0;

// Makes the image of a picture of width x height pixels, each pixel(x, y)
// as 0xAARRGGBB; sampled down to max_side when that is given (see the header).
template <typename pixel_at>
bool fill(rgba_image* image, uint64_t width, uint64_t height, uint32_t max_side, pixel_at pixel) {
    if (width == 0 || height == 0) return false;
    const uint64_t w = max_side ? std::min<uint64_t>(width, max_side) : width;
    const uint64_t h = max_side ? std::min<uint64_t>(height, max_side) : height;
    if (w * h > CARD_PIXELS_MAX) return false;
    image->width = static_cast<uint32_t>(w);
    image->height = static_cast<uint32_t>(h);
    image->monochrome = false;
    image->damaged = false;
    image->rgba.resize(size_t(w * h * 4));
    uint8_t* p = image->rgba.data();
    for (uint64_t y = 0; y < h; ++y) {
        const uint64_t sy = y * height / h;
        for (uint64_t x = 0; x < w; ++x, p += 4) {
            const uint32_t c = pixel(x * width / w, sy);
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = uint8_t(c >> 24);
        }
    }
    return true;
}

// The 16 colours of the Windows palette, in the order of a 4-bit DIB's
// default table, which packed 4-bit device bitmaps also name.
constexpr uint32_t WINDOWS_16[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// The colours of a bitmap of 4 planes, a 16-colour display's own: the
// fourth plane is the intensity, so that all three colours without it are
// dark grey and it alone is light grey (as Deark reads them too).
constexpr uint32_t PLANES_16[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFF808080,
    0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// An 8-bit device bitmap names colours of the device's palette, which the
// file does not hold. Its twenty static colours are fixed: the first and last
// eight are the Windows colours, and four more beside them; the others were
// the program's own, and show as a grey by index, so that the shapes still do.
uint32_t device_colour_8(unsigned index) {
    if (index < 8) return WINDOWS_16[index];
    if (index >= 248) return WINDOWS_16[index - 240];
    switch (index) {
    case 8: return 0xFFC0DCC0;
    case 9: return 0xFFA6CAF0;
    case 246: return 0xFFFFFBF0;
    case 247: return 0xFFA0A0A4;
    default: return opaque(index, index, index);
    }
}

// Windows monochrome bits: rows from the top, each padded to stride bytes,
// the leftmost pixel in the high bit, a 0 bit black.
bool mono_bits(const picture_bytes& b, uint64_t from, uint64_t width, uint64_t height, uint64_t stride,
               uint32_t max_side, rgba_image* image) {
    if (stride < (width + 7) / 8 || !b.holds(from, stride * height)) return false;
    if (!fill(image, width, height, max_side, [&](uint64_t x, uint64_t y) {
            return (b.u8(from + y * stride + x / 8) >> (7 - x % 8)) & 1 ? WHITE : BLACK;
        }))
        return false;
    image->monochrome = true;
    return true;
}

// OLE "BITMAP": a 16-bit Windows bitmap record (type, width, height, bytes
// per row, planes, bits per pixel), written with or without the 4 bytes of
// the pointer to its bits that follow in memory, then the bits. The data
// size tells which: the record and the bits fill it exactly.
bool ole_bitmap(const picture_bytes& b, uint32_t max_side, rgba_image* image) {
    constexpr uint64_t short_record = 10, long_record = 14;
    if (b.size < short_record) return false;
    const uint64_t width = b.u16(2), height = b.u16(4), stride = b.u16(6);
    const unsigned planes = b.u8(8), bits = b.u8(9);
    if (width == 0 || height == 0 || planes == 0) return false;
    const uint64_t bits_size = stride * planes * height;
    const uint64_t from = b.size >= long_record && b.size - long_record == bits_size ? long_record : short_record;
    if (!b.holds(from, bits_size)) return false;
    if (planes == 1 && bits == 1) return mono_bits(b, from, width, height, stride, max_side, image);
    if (bits == 1 && planes == 4) {
        // Each row holds its four planes one after the other, lowest first.
        if (stride < (width + 7) / 8) return false;
        const uint64_t row = stride * 4;
        return fill(image, width, height, max_side, [&](uint64_t x, uint64_t y) {
            unsigned index = 0;
            for (unsigned p = 0; p < 4; ++p)
                index |= ((b.u8(from + y * row + p * stride + x / 8) >> (7 - x % 8)) & 1) << p;
            return PLANES_16[index];
        });
    }
    if (planes != 1 || stride * 8 < width * bits) return false;
    switch (bits) {
    case 4:
        return fill(image, width, height, max_side, [&](uint64_t x, uint64_t y) {
            const unsigned v = b.u8(from + y * stride + x / 2);
            return WINDOWS_16[x % 2 == 0 ? v >> 4 : v & 0x0F];
        });
    case 8:
        return fill(image, width, height, max_side,
                    [&](uint64_t x, uint64_t y) { return device_colour_8(b.u8(from + y * stride + x)); });
    case 24:
    case 32:
        return fill(image, width, height, max_side, [&](uint64_t x, uint64_t y) {
            const uint64_t p = from + y * stride + x * (bits / 8);
            return opaque(b.u8(p + 2), b.u8(p + 1), b.u8(p));
        });
    default: return false;
    }
}

// A bit-field colour: the bits of the mask, spread to 8 bits.
uint32_t masked(uint32_t value, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const uint32_t top = mask >> shift;
    return uint32_t((uint64_t((value & mask) >> shift) * 255 + top / 2) / top);
}

// Which pixels of a side of `length` the sampling of fill() keeps: sample s
// takes pixel s * length / samples, so a pixel is kept when it is that of
// the sample at or after it. A compressed picture decoded only at these
// pixels costs the sampled size, whatever size it claims.
struct sampled_side {
    uint64_t length = 0, samples = 0;
    uint64_t sample_of(uint64_t pixel) const;
};
struct sampling {
    static constexpr uint64_t none = ~uint64_t(0);
    sampled_side column, row;
};
uint64_t sampled_side::sample_of(uint64_t pixel) const {
    const uint64_t s = (pixel * samples + length - 1) / length;
    return s < samples && s * length / samples == pixel ? s : sampling::none;
}

// The colour indices of an RLE8 or RLE4 DIB, rows from the bottom. Each
// pair of bytes is a run (a count, then the index or, in RLE4, two indices
// taken in turn) or, after a 0, an escape: 0 ends the row, 1 the picture, 2
// moves right and up by the next two bytes, more gives that many indices as
// they are, padded to 16 bits. Every run is checked against its row and every
// read against the bits: a damaged stream stops where it leaves them, and the
// pixels it never reached stay unset. False for such a stream; true when it
// ends at its end mark or once every row is drawn.
bool rle_indices(const picture_bytes& b, uint64_t from, uint64_t end, unsigned bits, uint64_t width, uint64_t height,
                 const sampling& kept, std::vector<uint8_t>* index, std::vector<uint8_t>* set) {
    uint64_t x = 0, row = 0;
    auto put = [&](unsigned value) {
        if (x >= width) return false;
        const uint64_t sx = kept.column.sample_of(x++), sy = kept.row.sample_of(height - 1 - row);
        if (sx != sampling::none && sy != sampling::none) {
            const size_t k = size_t(sy * kept.column.samples + sx);
            (*index)[k] = uint8_t(value), (*set)[k] = 1;
        }
        return true;
    };
    auto nibble = [&](unsigned byte, uint64_t k) { return bits == 8 ? byte : k % 2 == 0 ? byte >> 4 : byte & 0x0F; };
    uint64_t pos = from;
    while (end - pos >= 2 && row < height) {
        const unsigned count = b.u8(pos), value = b.u8(pos + 1);
        pos += 2;
        if (count > 0) {
            for (uint64_t k = 0; k < count; ++k)
                if (!put(nibble(value, k))) return false;
        } else if (value == 0) {
            x = 0, ++row;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (end - pos < 2) return false;
            x += b.u8(pos), row += b.u8(pos + 1);
            pos += 2;
            if (x > width || row > height) return false;
        } else {
            const uint64_t bytes = bits == 8 ? value : (value + 1) / 2;
            const uint64_t padded = (bytes + 1) / 2 * 2;
            if (end - pos < padded) return false;
            for (uint64_t k = 0; k < value; ++k)
                if (!put(nibble(b.u8(pos + (bits == 8 ? k : k / 2)), k))) return false;
            pos += padded;
        }
    }
    // Bytes that end without the mark are whole only where the last row is.
    return row >= height || (row + 1 == height && x >= width);
}

// A packed device-independent bitmap: a BITMAPCOREHEADER (12 bytes) or a
// BITMAPINFOHEADER (40 or more), its colour table, then rows from the bottom
// unless the height is negative, each padded to 32 bits, or RLE-compressed.
bool dib(const picture_bytes& b, uint32_t max_side, rgba_image* image) {
    if (b.size < 12) return false;
    const uint32_t header = b.u32(0);
    if (header != 12 && (header < 40 || header > b.size)) return false;
    int64_t width = 0, height = 0;
    uint32_t bit_count = 0, compression = 0, used = 0, image_size = 0;
    uint64_t entry = 4;
    if (header == 12) {
        width = b.u16(4);
        height = b.u16(6);
        bit_count = b.u16(10);
        entry = 3;  // RGBTRIPLE
    } else {
        width = static_cast<int32_t>(b.u32(4));
        height = static_cast<int32_t>(b.u32(8));
        bit_count = b.u16(14);
        compression = b.u32(16);
        image_size = b.u32(20);
        used = b.u32(32);
    }
    const bool top_down = height < 0;
    if (top_down) height = -height;
    if (width <= 0 || height <= 0) return false;
    const bool rle = (compression == 1 && bit_count == 8) || (compression == 2 && bit_count == 4);
    // A compressed DIB is always stored from the bottom.
    if (rle ? top_down : compression != 0 && compression != 3) return false;
    // The table holds biClrUsed entries, or all that the bits can name;
    // above 8 bits it is an optional table for the device, unused here.
    const uint64_t entries = used != 0 ? used : bit_count <= 8 ? (1u << bit_count) : 0;
    const uint64_t colours = bit_count <= 8 ? std::min<uint64_t>(entries, 1u << bit_count) : 0;
    uint32_t masks[3] = {0, 0, 0};
    uint64_t table = header;
    if (compression == 3) {
        // The three masks follow a 40-byte header, or lie inside a longer one.
        if ((bit_count != 16 && bit_count != 32) || (header > 40 && header < 52)) return false;
        if (header == 40) table += 12;
        for (unsigned k = 0; k < 3; ++k) masks[k] = b.u32(40 + k * 4);
    } else if (bit_count == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    }
    if (!b.holds(table, entries * entry)) return false;
    const uint64_t bits = table + entries * entry;
    auto colour = [&](unsigned index) {
        if (index >= colours) return BLACK;
        const uint64_t p = table + index * entry;
        return opaque(b.u8(p + 2), b.u8(p + 1), b.u8(p));
    };
    const uint64_t w = uint64_t(width), h = uint64_t(height);
    if (rle) {
        if (w == 0 || h == 0) return false;
        const sampling kept{{w, max_side ? std::min<uint64_t>(w, max_side) : w},
                            {h, max_side ? std::min<uint64_t>(h, max_side) : h}};
        if (kept.column.samples * kept.row.samples > CARD_PIXELS_MAX) return false;
        const uint64_t left = b.size - bits;
        const uint64_t end = bits + (image_size != 0 ? std::min<uint64_t>(image_size, left) : left);
        const size_t count = size_t(kept.column.samples * kept.row.samples);
        std::vector<uint8_t> index(count, 0), set(count, 0);
        const bool whole = rle_indices(b, bits, end, bit_count, w, h, kept, &index, &set);
        // fill() asks for exactly the pixels that were kept.
        if (!fill(image, w, h, max_side, [&](uint64_t x, uint64_t y) {
                const size_t k = size_t(kept.row.sample_of(y) * kept.column.samples + kept.column.sample_of(x));
                return set[k] ? colour(index[k]) : UNSET;
            }))
            return false;
        image->damaged = !whole;
        return true;
    }
    const uint64_t stride = (w * bit_count + 31) / 32 * 4;
    if (stride == 0 || !b.holds(bits, stride * h)) return false;
    auto row_of = [&](uint64_t y) { return bits + stride * (top_down ? y : h - 1 - y); };
    switch (bit_count) {
    case 1:
    case 4:
    case 8:
        return fill(image, w, h, max_side, [&](uint64_t x, uint64_t y) {
            const uint64_t bit = x * bit_count;
            const unsigned v = b.u8(row_of(y) + bit / 8);
            return colour((v >> (8 - bit_count - bit % 8)) & ((1u << bit_count) - 1));
        });
    case 16:
        return fill(image, w, h, max_side, [&](uint64_t x, uint64_t y) {
            const uint32_t v = b.u16(row_of(y) + x * 2);
            return opaque(masked(v, masks[0]), masked(v, masks[1]), masked(v, masks[2]));
        });
    case 24:
        return fill(image, w, h, max_side, [&](uint64_t x, uint64_t y) {
            const uint64_t p = row_of(y) + x * 3;
            return opaque(b.u8(p + 2), b.u8(p + 1), b.u8(p));
        });
    case 32:
        return fill(image, w, h, max_side, [&](uint64_t x, uint64_t y) {
            const uint32_t v = b.u32(row_of(y) + x * 4);
            if (compression == 3) return opaque(masked(v, masks[0]), masked(v, masks[1]), masked(v, masks[2]));
            return opaque(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
        });
    default: return false;
    }
}

}  // namespace

bool dib_pixels(const std::string& bytes, size_t at, size_t size, rgba_image* image, uint32_t max_side) {
    if (at > bytes.size()) return false;
    return dib(picture_bytes{bytes, at, std::min(size, bytes.size() - at)}, max_side, image);
}

bool card_picture_pixels(const std::string& o, const card_picture_place& place, rgba_image* image, uint32_t max_side) {
    using format = card_picture_place::picture_format;
    if (place.data_offset > o.size()) return false;
    const picture_bytes b{o, place.data_offset, std::min(place.data_size, o.size() - place.data_offset)};
    switch (place.format) {
    case format::mgc_bitmap:
        return mono_bits(b, 0, place.width, place.height, (uint64_t(place.width) + 15) / 16 * 2, max_side, image);
    case format::bitmap: return ole_bitmap(b, max_side, image);
    case format::dib: return dib(b, max_side, image);
    case format::metafile:
    case format::other:
    case format::none: return false;
    }
    return false;
}
