// The pixels of every kind of card picture, compared pixel for pixel with
// the picture that the test encoded: each case describes a small image,
// writes it in one kind of bitmap, and checks the decoding against the image.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bytes/little_endian.h"
#include "cards/card_pixels.h"

namespace {

using format = card_picture_place::picture_format;

std::string le16s(uint32_t v) {
    std::string s;
    append_le16(s, uint16_t(v));
    return s;
}
std::string le32s(uint32_t v) {
    std::string s;
    append_le32(s, v);
    return s;
}

// An image of the test's own: 0xAARRGGBB pixels, rows from the top, and
// the palette its indices come from.
struct image {
    uint32_t width = 0, height = 0;
    std::vector<unsigned> index;    // into palette, one a pixel
    std::vector<uint32_t> palette;  // 0xFFRRGGBB
    uint32_t at(uint32_t x, uint32_t y) const { return palette[index[y * width + x]]; }
    unsigned index_at(uint32_t x, uint32_t y) const { return index[y * width + x]; }
};

// A pattern that gives every colour of the palette and differs from row to row.
image pattern(uint32_t width, uint32_t height, std::vector<uint32_t> palette) {
    image out{width, height, {}, std::move(palette)};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) out.index.push_back((x * 3 + y * 5 + x * y) % out.palette.size());
    return out;
}

const std::vector<uint32_t> MONO = {0xFF000000, 0xFFFFFFFF};
const std::vector<uint32_t> OWN = {0xFF0C2238, 0xFFC86400, 0xFF010203, 0xFF5AFA1E, 0xFF808080};
// The standard palette that device bitmaps of 4 planes or 4 bits name.
// A bitmap of 4 planes names a 16-colour display's own colours: the fourth
// plane is the intensity, so 7 is dark grey and 8 light grey.
const std::vector<uint32_t> PLANES_16 = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                                         0xFF008080, 0xFF808080, 0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                         0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
const std::vector<uint32_t> WINDOWS_16 = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                                          0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                          0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

// Rows of indices packed bits to a pixel, the leftmost in the high bits,
// each padded to pad bytes; from the bottom when bottom_up.
std::string packed_rows(const image& im, unsigned bits, unsigned pad, bool bottom_up) {
    const uint32_t stride = (im.width * bits + pad * 8 - 1) / (pad * 8) * pad;
    std::string out;
    for (uint32_t r = 0; r < im.height; ++r) {
        const uint32_t y = bottom_up ? im.height - 1 - r : r;
        std::string row(stride, '\0');
        for (uint32_t x = 0; x < im.width; ++x) {
            const uint32_t bit = x * bits;
            row[bit / 8] = char(uint8_t(row[bit / 8]) | im.index_at(x, y) << (8 - bits - bit % 8));
        }
        out += row;
    }
    return out;
}

std::string colour_table(const std::vector<uint32_t>& palette, bool triples, size_t entries) {
    std::string out;
    for (size_t k = 0; k < entries; ++k) {
        const uint32_t c = k < palette.size() ? palette[k] : 0;
        out += std::string{char(c & 0xFF), char(c >> 8 & 0xFF), char(c >> 16 & 0xFF)};
        if (!triples) out += '\0';
    }
    return out;
}

std::string info_header(const image& im, unsigned bits, bool top_down, uint32_t compression, uint32_t used,
                        uint32_t image_size = 0) {
    return le32s(40) + le32s(im.width) + le32s(top_down ? uint32_t(-int32_t(im.height)) : im.height) + le16s(1) +
           le16s(bits) + le32s(compression) + le32s(image_size) + le32s(0) + le32s(0) + le32s(used) + le32s(0);
}

std::string dib_core(const image& im, unsigned bits) {
    return le32s(12) + le16s(im.width) + le16s(im.height) + le16s(1) + le16s(bits) +
           colour_table(im.palette, true, size_t(1) << bits) + packed_rows(im, bits, 4, true);
}

std::string dib_indexed(const image& im, unsigned bits, bool top_down) {
    return info_header(im, bits, top_down, 0, uint32_t(im.palette.size())) +
           colour_table(im.palette, false, im.palette.size()) + packed_rows(im, bits, 4, !top_down);
}

// Direct colours: each pixel through encode, into bytes bytes.
std::string dib_direct(const image& im, unsigned bits, const std::string& masks,
                       const std::function<uint32_t(uint32_t)>& encode) {
    std::string out = info_header(im, bits, false, masks.empty() ? 0 : 3, 0) + masks;
    const uint32_t stride = (im.width * bits + 31) / 32 * 4;
    for (uint32_t r = 0; r < im.height; ++r) {
        std::string row;
        for (uint32_t x = 0; x < im.width; ++x) {
            const uint32_t v = encode(im.at(x, im.height - 1 - r));
            for (unsigned k = 0; k < bits / 8; ++k) row += char(v >> (8 * k) & 0xFF);
        }
        row.resize(stride, '\0');
        out += row;
    }
    return out;
}

// A 16-bit Windows bitmap record and its bits, rows padded to 16 bits;
// planar bitmaps hold each row's planes one after the other.
std::string ddb(const image& im, unsigned planes, unsigned bits, bool with_pointer) {
    const uint32_t stride = (im.width * bits + 15) / 16 * 2;
    std::string out = le16s(0) + le16s(im.width) + le16s(im.height) + le16s(stride) + char(planes) + char(bits) +
                      (with_pointer ? le32s(0) : std::string());
    if (planes == 1) return out + packed_rows(im, bits, 2, false);
    for (uint32_t y = 0; y < im.height; ++y)
        for (unsigned p = 0; p < planes; ++p) {
            std::string row(stride, '\0');
            for (uint32_t x = 0; x < im.width; ++x)
                if ((im.index_at(x, y) >> p) & 1) row[x / 8] = char(uint8_t(row[x / 8]) | 0x80 >> (x % 8));
            out += row;
        }
    return out;
}

// RLE8 or RLE4 as an encoder writes it: rows from the bottom, each as runs
// of one index, or in RLE4 of two taking turns, then the end of the row;
// the end of the picture last. Rows of the image that differ from pixel to
// pixel go as literal runs, to cover both.
std::string rle(const image& im, unsigned bits) {
    std::string out;
    for (uint32_t r = 0; r < im.height; ++r) {
        const uint32_t y = im.height - 1 - r;
        if (r % 2 == 1) {
            // A literal run of the whole row, padded to 16 bits.
            std::string lit;
            for (uint32_t x = 0; x < im.width; ++x) {
                if (bits == 8)
                    lit += char(im.index_at(x, y));
                else if (x % 2 == 0)
                    lit += char(im.index_at(x, y) << 4);
                else
                    lit.back() = char(uint8_t(lit.back()) | im.index_at(x, y));
            }
            if (lit.size() % 2) lit += '\0';
            out += std::string{'\0', char(im.width)} + lit;
        } else {
            for (uint32_t x = 0; x < im.width;) {
                uint32_t n = 1;
                while (x + n < im.width && n < 255 && im.index_at(x + n, y) == im.index_at(x, y)) ++n;
                const unsigned v = bits == 8 ? im.index_at(x, y) : im.index_at(x, y) * 0x11;
                out += std::string{char(n), char(v)};
                x += n;
            }
        }
        out += std::string{'\0', '\0'};
    }
    return out + std::string{'\0', '\1'};
}

std::string dib_rle(const image& im, unsigned bits, const std::string& stream, bool top_down = false) {
    return info_header(im, bits, top_down, bits == 8 ? 1 : 2, uint32_t(im.palette.size()), uint32_t(stream.size())) +
           colour_table(im.palette, false, im.palette.size()) + stream;
}

card_picture_place place_of(format f, const std::string& data, uint32_t width = 0, uint32_t height = 0) {
    card_picture_place place;
    place.format = f;
    place.data_offset = 0;
    place.data_size = data.size();
    place.width = width, place.height = height;
    return place;
}

::testing::AssertionResult same_pixels(const rgba_image& got, const image& expected) {
    if (got.width != expected.width || got.height != expected.height)
        return ::testing::AssertionFailure()
               << got.width << " x " << got.height << ", not " << expected.width << " x " << expected.height;
    for (uint32_t y = 0; y < expected.height; ++y)
        for (uint32_t x = 0; x < expected.width; ++x) {
            const uint8_t* p = got.rgba.data() + (size_t(y) * got.width + x) * 4;
            const uint32_t v = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            if (v != expected.at(x, y))
                return ::testing::AssertionFailure()
                       << "pixel " << x << ", " << y << ": " << std::hex << v << ", not " << expected.at(x, y);
        }
    return ::testing::AssertionSuccess();
}

struct kind_case {
    const char* name;
    format kind;
    image picture;
    std::string data;
    bool monochrome = false;
    // Whether bits one byte short are refused: an RLE stream stops where it
    // ends, and a BITMAP's record is told from its size.
    bool short_refused = true;
};

std::vector<kind_case> kind_cases() {
    const image mono = pattern(21, 5, MONO);
    const image own8 = pattern(9, 4, OWN);
    const image sixteen = pattern(19, 6, PLANES_16);
    // An 8-bit device bitmap names the device's palette: its twenty static
    // colours, and a grey by index for the others.
    const unsigned device_indices[] = {0, 7, 8, 9, 246, 247, 248, 255, 100, 17};
    image device{10,
                 4,
                 {},
                 {0xFF000000, 0xFFC0C0C0, 0xFFC0DCC0, 0xFFA6CAF0, 0xFFFFFBF0, 0xFFA0A0A4, 0xFF808080, 0xFFFFFFFF,
                  0xFF646464, 0xFF111111}};
    std::string device_data = le16s(0) + le16s(device.width) + le16s(device.height) + le16s(10) + char(1) + char(8);
    for (uint32_t k = 0; k < device.width * device.height; ++k) {
        device.index.push_back((k * 7) % 10);
        device_data += char(device_indices[device.index.back()]);
    }

    const image rgb = pattern(5, 4, OWN);
    auto bgr = [](uint32_t c) { return c & 0xFFFFFF; };
    auto r5g5b5 = [](uint32_t c) { return (c >> 19 & 31) << 10 | (c >> 11 & 31) << 5 | (c >> 3 & 31); };
    auto r5g6b5 = [](uint32_t c) { return (c >> 19 & 31) << 11 | (c >> 10 & 63) << 5 | (c >> 3 & 31); };
    // 16-bit colours as the bits give them: each spread back to 8 bits.
    auto in_5 = [](uint32_t v) { return (v * 255 + 15) / 31; };
    auto in_6 = [](uint32_t v) { return (v * 255 + 31) / 63; };
    image rgb555 = rgb, rgb565 = rgb;
    for (uint32_t& c : rgb555.palette)
        c = 0xFF000000 | in_5(c >> 19 & 31) << 16 | in_5(c >> 11 & 31) << 8 | in_5(c >> 3 & 31);
    for (uint32_t& c : rgb565.palette)
        c = 0xFF000000 | in_5(c >> 19 & 31) << 16 | in_6(c >> 10 & 63) << 8 | in_5(c >> 3 & 31);

    // A table of five colours before the bits of a 1-bit DIB: the bits
    // follow the whole table, of which they name the first two.
    image long_table = pattern(33, 3, {OWN[0], OWN[1]});
    long_table.palette = OWN;

    const image rle8 = pattern(13, 6, OWN);
    const image rle4 = pattern(11, 5, OWN);
    return {
        {"MGC bitmap", format::mgc_bitmap, mono, packed_rows(mono, 1, 2, false), true},
        {"BITMAP, 10-byte record", format::bitmap, mono, ddb(mono, 1, 1, false), true},
        {"BITMAP, 14-byte record", format::bitmap, mono, ddb(mono, 1, 1, true), true, false},
        {"BITMAP, 4 planes", format::bitmap, sixteen, ddb(sixteen, 4, 1, true), false, false},
        {"BITMAP, 4 planes, 10-byte record", format::bitmap, sixteen, ddb(sixteen, 4, 1, false)},
        {"BITMAP, 4 bits", format::bitmap, pattern(7, 3, WINDOWS_16), ddb(pattern(7, 3, WINDOWS_16), 1, 4, false)},
        {"BITMAP, 8 bits, device palette", format::bitmap, device, device_data},
        {"DIB, core header, 1 bit, under 40 bytes", format::dib, pattern(4, 2, MONO), dib_core(pattern(4, 2, MONO), 1)},
        {"DIB, core header, 8 bits", format::dib, pattern(5, 3, OWN), dib_core(pattern(5, 3, OWN), 8)},
        {"DIB, 1 bit, top down", format::dib, pattern(33, 3, {OWN[0], OWN[1]}),
         dib_indexed(pattern(33, 3, {OWN[0], OWN[1]}), 1, true)},
        {"DIB, 1 bit, a table longer than the bits name", format::dib, long_table, dib_indexed(long_table, 1, false)},
        {"DIB, 4 bits", format::dib, pattern(11, 7, OWN), dib_indexed(pattern(11, 7, OWN), 4, false)},
        {"DIB, 8 bits", format::dib, own8, dib_indexed(own8, 8, false)},
        {"DIB, 8 bits, top down", format::dib, own8, dib_indexed(own8, 8, true)},
        {"DIB, 16 bits 5-5-5", format::dib, rgb555, dib_direct(rgb, 16, "", r5g5b5)},
        {"DIB, 16 bits 5-6-5 bit fields", format::dib, rgb565,
         dib_direct(rgb, 16, le32s(0xF800) + le32s(0x07E0) + le32s(0x001F), r5g6b5)},
        {"DIB, 24 bits", format::dib, rgb, dib_direct(rgb, 24, "", bgr)},
        {"DIB, 32 bits", format::dib, rgb, dib_direct(rgb, 32, "", bgr)},
        {"DIB, 32 bits, bit fields", format::dib, rgb,
         dib_direct(rgb, 32, le32s(0xFF0000) + le32s(0xFF00) + le32s(0xFF), bgr)},
        {"DIB, RLE8", format::dib, rle8, dib_rle(rle8, 8, rle(rle8, 8)), false, false},
        {"DIB, RLE4, odd width", format::dib, rle4, dib_rle(rle4, 4, rle(rle4, 4)), false, false},
    };
}

TEST(card_pixels, every_kind_of_bitmap_pixel_for_pixel) {
    for (const kind_case& c : kind_cases()) {
        SCOPED_TRACE(c.name);
        rgba_image got;
        ASSERT_TRUE(card_picture_pixels(c.data, place_of(c.kind, c.data, c.picture.width, c.picture.height), &got));
        EXPECT_TRUE(same_pixels(got, c.picture));
        EXPECT_EQ(got.monochrome, c.monochrome);
        // Bits that stop one byte short are refused, never read past.
        const std::string short_data = c.data.substr(0, c.data.size() - 1);
        rgba_image cut;
        if (c.short_refused) {
            EXPECT_FALSE(
                card_picture_pixels(short_data, place_of(c.kind, short_data, c.picture.width, c.picture.height), &cut));
        }
    }
}

// Sampled down to a side, each pixel is the picture's pixel under it.
TEST(card_pixels, sampled_to_a_side) {
    const image big = pattern(40, 30, OWN);
    const std::string data = dib_indexed(big, 8, false);
    rgba_image got;
    ASSERT_TRUE(card_picture_pixels(data, place_of(format::dib, data), &got, 10));
    image expected{10, 10, {}, OWN};
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 10; ++x) expected.index.push_back(big.index_at(x * 4, y * 3));
    EXPECT_TRUE(same_pixels(got, expected));
    // A bound larger than the picture keeps every pixel.
    ASSERT_TRUE(card_picture_pixels(data, place_of(format::dib, data), &got, 1024));
    EXPECT_TRUE(same_pixels(got, big));
    // Compressed pictures are decoded at the kept pixels alone, which must be
    // the same ones, at sides that do not divide evenly.
    const image wide = pattern(250, 130, OWN);
    for (unsigned bits : {8u, 4u}) {
        SCOPED_TRACE(bits);
        const std::string packed = dib_rle(wide, bits, rle(wide, bits));
        ASSERT_TRUE(card_picture_pixels(packed, place_of(format::dib, packed), &got, 64));
        image sampled{64, 64, {}, OWN};
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x) sampled.index.push_back(wide.index_at(x * 250 / 64, y * 130 / 64));
        EXPECT_TRUE(same_pixels(got, sampled));
    }
}

// A compressed picture may claim any size from a few bytes; sampled, it
// costs the sampled size (over 64 million pixels are not decoded whole).
TEST(card_pixels, a_huge_compressed_claim_is_sampled) {
    image claim{(1u << 20) + 1, 64, {}, OWN};
    const std::string packed = dib_rle(claim, 8, std::string("\4\1\0\1", 4));
    rgba_image got;
    EXPECT_FALSE(card_picture_pixels(packed, place_of(format::dib, packed), &got));
    ASSERT_TRUE(card_picture_pixels(packed, place_of(format::dib, packed), &got, 64));
    EXPECT_EQ(got.width, 64u);
    EXPECT_EQ(got.height, 64u);
    EXPECT_EQ(got.rgba[size_t(63 * 64) * 4 + 3], 0xFF);  // the bottom row's first pixel is the run's
    EXPECT_EQ(got.rgba[3], 0);                           // the top row was never reached
}

// Damaged RLE streams on a 4 x 2 picture of two colours: each stops where
// it leaves its row, its picture or its bytes, keeping what it drew; the
// pixels not reached are transparent ('.'); rows are given from the top.
TEST(card_pixels, damaged_rle_stops_inside_the_picture) {
    const std::vector<uint32_t> two = {0xFF102030, 0xFFA0B0C0};
    struct rle_case {
        const char* name;
        unsigned bits;
        std::string stream;
        const char* rows;  // 'a', 'b' for the palette's colours
        bool damaged;      // to be said: the stream broke off before its end
    };
    using s = std::string;
    const rle_case cases[] = {
        {"whole", 8, s("\4\1\0\0\2\0\2\1\0\1", 10),
         "aabb"
         "bbbb",
         false},
        {"no end of picture", 8, s("\4\1\0\0\4\0", 6),
         "aaaa"
         "bbbb",
         false},
        {"run past the row", 8, s("\3\0\2\1\4\1", 6),
         "...."
         "aaab",
         true},
        {"run past the row, RLE4", 4, s("\5\x01", 2),
         "...."
         "abab",
         true},
        {"literal past the row", 8, s("\0\5\1\1\1\1\1\0", 8),
         "...."
         "bbbb",
         true},
        {"literal past the bytes", 8, s("\2\1\0\4\0\0", 6),
         "...."
         "bb..",
         true},
        {"delta past the row", 8, s("\1\1\0\2\5\0\1\1", 8),
         "...."
         "b...",
         true},
        {"delta past the picture", 8, s("\1\1\0\2\0\7\1\1", 8),
         "...."
         "b...",
         true},
        {"delta, then a run", 8, s("\0\2\1\1\2\1", 6),
         ".bb."
         "....",
         true},
        {"rows past the picture", 8, s("\0\0\0\0\0\0\4\1", 8),
         "...."
         "....",
         false},
        {"a byte short of a pair", 8, s("\4\1\0", 3),
         "...."
         "bbbb",
         true},
        {"RLE4 literal of three", 4, s("\0\3\x10\x10", 4),
         "...."
         "bab.",
         true},
    };
    for (const rle_case& c : cases) {
        SCOPED_TRACE(c.name);
        image expected{4, 2, {}, {0, two[0], two[1]}};
        for (const char* p = c.rows; *p; ++p) expected.index.push_back(*p == '.' ? 0 : *p == 'a' ? 1 : 2);
        const std::string data = dib_rle(image{4, 2, {}, two}, c.bits, c.stream);
        rgba_image got;
        ASSERT_TRUE(card_picture_pixels(data, place_of(format::dib, data), &got));
        EXPECT_TRUE(same_pixels(got, expected));
        EXPECT_EQ(got.damaged, c.damaged);
    }
}

TEST(card_pixels, refused_pictures) {
    const image small = pattern(4, 2, OWN);
    const std::string stream = rle(small, 8);
    std::string huge_rle = dib_rle(small, 8, stream);
    put_le32(huge_rle.data() + 4, 1 << 14), put_le32(huge_rle.data() + 8, 1 << 14);
    std::string rle_in_24_bits = dib_rle(small, 8, stream);
    put_le16(rle_in_24_bits.data() + 14, 24);
    struct refused {
        const char* name;
        format kind;
        std::string data;
    };
    const refused cases[] = {
        // Compressed bits can only be stored from the bottom.
        {"RLE, top down", format::dib, dib_rle(small, 8, stream, true)},
        // Its claimed size is checked before anything is made.
        {"RLE, 16,384 x 16,384", format::dib, huge_rle},
        {"RLE8 with 24 bits a pixel", format::dib, rle_in_24_bits},
        {"DIB, header longer than the data", format::dib, le32s(200) + std::string(40, '\0')},
        {"DIB, no width", format::dib, info_header(image{0, 2, {}, {}}, 8, false, 0, 0)},
        {"DIB, JPEG inside", format::dib, info_header(small, 24, false, 4, 0) + std::string(64, '\0')},
        {"BITMAP, 2 planes", format::bitmap, ddb(pattern(8, 2, MONO), 2, 1, true)},
        {"BITMAP, 16 bits", format::bitmap,
         le16s(0) + le16s(8) + le16s(2) + le16s(16) + char(1) + char(16) + le32s(0) + std::string(32, '\0')},
        {"BITMAP, rows shorter than their pixels", format::bitmap,
         le16s(0) + le16s(64) + le16s(1) + le16s(2) + char(1) + char(4) + std::string(2, '\0')},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.name);
        rgba_image got;
        EXPECT_FALSE(card_picture_pixels(c.data, place_of(c.kind, c.data), &got));
    }
}

}  // namespace
