#include "viewer/card_picture.h"

#include "bytes/little_endian.h"

#include <algorithm>

#include <QCoreApplication>
#include "viewer/card_metafile.h"

namespace {

QString tr(const char* text) { return QCoreApplication::translate("card_picture", text); }

uint32_t u32_at(const std::string& s, size_t at) { return le32(s.data() + at); }
int u16_at(const std::string& s, size_t at) { return le16(s.data() + at); }

// A picture is drawn at most this many pixels wide and high, whatever size
// it claims: a card shows a few hundred, and a claim of 16,384 x 16,384 in
// a large file must cost neither a gigabyte nor seconds.
constexpr int MAX_DRAWN_SIDE = 1024;

// The drawn size of a picture of that size.
QSize drawn_size(int width, int height) {
    return QSize(std::min(width, MAX_DRAWN_SIDE), std::min(height, MAX_DRAWN_SIDE));
}

// Each drawn pixel takes the colour of the picture's pixel under it
// (nearest neighbour), so that a picture within the bound keeps every pixel.
template <typename pixel_at>
QImage sample(int width, int height, pixel_at pixel) {
    const QSize size = drawn_size(width, height);
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull()) return image;
    for (int y = 0; y < size.height(); ++y) {
        const int sy = int(int64_t(y) * height / size.height());
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) line[x] = pixel(int(int64_t(x) * width / size.width()), sy);
    }
    return image;
}

// The 16 colours of the Windows palette, as colour bitmaps of 4 planes and
// the two ends of an 8-bit device palette use them.
constexpr QRgb WINDOWS_16[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// An 8-bit device-dependent bitmap names colours of the device's palette,
// which the file does not hold; its first and last eight are the Windows
// colours, the rest a grey by index, so that the picture's shapes still show.
QRgb device_colour_8(unsigned index) {
    if (index < 8) return WINDOWS_16[index];
    if (index >= 248) return WINDOWS_16[index - 240];
    return qRgb(int(index), int(index), int(index));
}

unsigned char byte_at(const std::string& o, size_t at) { return static_cast<unsigned char>(o[at]); }

// Windows monochrome bits: rows from the top, each padded to stride bytes,
// the leftmost pixel in the high bit, a 0 bit black. Black is drawn in the
// foreground colour and white left transparent, so that the picture reads on
// a dark card as on a light one.
QImage mono_bits(const std::string& bits, size_t at, size_t size, int width, int height, size_t stride,
                 QRgb foreground) {
    if (width <= 0 || height <= 0 || stride < size_t((width + 7) / 8) || uint64_t(stride) * uint64_t(height) > size)
        return QImage();
    return sample(width, height, [&](int x, int y) -> QRgb {
        const bool white = (byte_at(bits, at + size_t(y) * stride + size_t(x / 8)) >> (7 - x % 8)) & 1;
        return white ? 0 : foreground;
    });
}

// OLE "BITMAP": a 16-bit Windows bitmap record (type, width, height, bytes
// per row, planes, bits per pixel), written with or without the 4 bytes of
// the pointer to its bits that follow in memory, then the bits. The data
// size tells which: the record and the bits fill it exactly.
QImage ole_bitmap(const std::string& o, size_t at, size_t size, QRgb foreground) {
    constexpr size_t short_record = 10, long_record = 14;
    if (size < short_record) return QImage();
    const int width = u16_at(o, at + 2), height = u16_at(o, at + 4);
    const size_t stride = size_t(u16_at(o, at + 6));
    const int planes = byte_at(o, at + 8), bits = byte_at(o, at + 9);
    if (width <= 0 || height <= 0 || planes <= 0) return QImage();
    const uint64_t bits_size = uint64_t(stride) * uint64_t(planes) * uint64_t(height);
    const size_t record = size >= long_record && size - long_record == bits_size ? long_record : short_record;
    const size_t from = at + record, left = size - record;
    if (bits_size > left) return QImage();
    if (planes == 1 && bits == 1) return mono_bits(o, from, left, width, height, stride, foreground);
    const size_t row = stride * size_t(planes);
    if (bits == 1 && planes == 4) {
        // Each row holds its four planes one after the other, lowest first.
        if (stride < size_t((width + 7) / 8)) return QImage();
        return sample(width, height, [&](int x, int y) -> QRgb {
            unsigned index = 0;
            for (int p = 0; p < 4; ++p)
                index |=
                    unsigned((byte_at(o, from + size_t(y) * row + size_t(p) * stride + size_t(x / 8)) >> (7 - x % 8)) &
                             1)
                    << p;
            return WINDOWS_16[index];
        });
    }
    if (planes != 1) return QImage();
    if (uint64_t(stride) * 8 < uint64_t(width) * uint64_t(bits)) return QImage();
    switch (bits) {
    case 4:
        return sample(width, height, [&](int x, int y) -> QRgb {
            const unsigned char b = byte_at(o, from + size_t(y) * stride + size_t(x / 2));
            return WINDOWS_16[x % 2 == 0 ? b >> 4 : b & 0x0F];
        });
    case 8:
        return sample(width, height, [&](int x, int y) -> QRgb {
            return device_colour_8(byte_at(o, from + size_t(y) * stride + size_t(x)));
        });
    case 24:
    case 32:
        return sample(width, height, [&](int x, int y) -> QRgb {
            const size_t p = from + size_t(y) * stride + size_t(x) * size_t(bits / 8);
            return qRgb(byte_at(o, p + 2), byte_at(o, p + 1), byte_at(o, p));
        });
    default: return QImage();
    }
}

int32_t s32_at(const std::string& s, size_t at) { return static_cast<int32_t>(u32_at(s, at)); }

// The lowest set bit of a mask and the colour that its bits give, spread to 8 bits.
int masked(uint32_t value, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const uint32_t top = mask >> shift;
    return int((uint64_t((value & mask) >> shift) * 255 + top / 2) / top);
}

// OLE "DIB": a packed device-independent bitmap: a BITMAPCOREHEADER (12
// bytes) or BITMAPINFOHEADER (40 or more), its colour table, then rows from
// the bottom unless the height is negative, each padded to 32 bits. Drawn
// here rather than handed to an image reader, so that its size is bounded
// before any pixel is made. Compressed DIBs (RLE) are not drawn.
}  // namespace

QImage decode_dib(const std::string& o, size_t at, size_t size) {
    if (size < 12) return QImage();
    const uint32_t header = u32_at(o, at);
    if (header != 12 && (header < 40 || header > size)) return QImage();
    int64_t width = 0, height = 0;
    unsigned bit_count = 0, compression = 0;
    uint32_t used = 0;
    size_t entry = 4;
    if (header == 12) {
        width = u16_at(o, at + 4);
        height = u16_at(o, at + 6);
        bit_count = unsigned(u16_at(o, at + 10));
        entry = 3;  // RGBTRIPLE
    } else {
        width = s32_at(o, at + 4);
        height = s32_at(o, at + 8);
        bit_count = unsigned(u16_at(o, at + 14));
        compression = u32_at(o, at + 16);
        used = u32_at(o, at + 32);
    }
    const bool top_down = height < 0;
    if (top_down) height = -height;
    if (width <= 0 || height <= 0 || width > 0x7FFF'FFFF || height > 0x7FFF'FFFF) return QImage();
    if (compression != 0 && compression != 3) return QImage();
    uint32_t colours = bit_count <= 8 ? (used != 0 && used < (1u << bit_count) ? used : (1u << bit_count)) : 0;
    if (bit_count > 8) colours = used;  // an optional table of colours for the device, unused here
    uint32_t masks[3] = {0, 0, 0};
    size_t table = at + header;
    if (compression == 3) {
        // The three masks follow a 40-byte header, or lie inside a longer one.
        if ((bit_count != 16 && bit_count != 32) || (header > 40 && header < 52)) return QImage();
        if (header == 40) {
            if (size - header < 12) return QImage();
            table += 12;
        }
        for (int k = 0; k < 3; ++k) masks[k] = u32_at(o, at + 40 + size_t(k) * 4);
    } else if (bit_count == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    }
    const uint64_t table_size = uint64_t(colours) * entry;
    if (table - at + table_size > size) return QImage();
    const size_t bits = table + size_t(table_size);
    const uint64_t stride = (uint64_t(width) * bit_count + 31) / 32 * 4;
    if (stride == 0 || stride * uint64_t(height) > size - (bits - at)) return QImage();
    auto colour = [&](unsigned index) -> QRgb {
        if (index >= colours) return qRgb(0, 0, 0);
        const size_t p = table + size_t(index) * entry;
        return qRgb(byte_at(o, p + 2), byte_at(o, p + 1), byte_at(o, p));
    };
    auto row_of = [&](int y) { return bits + size_t(stride) * size_t(top_down ? y : height - 1 - y); };
    switch (bit_count) {
    case 1:
    case 4:
    case 8:
        return sample(int(width), int(height), [&](int x, int y) -> QRgb {
            const size_t bit = size_t(x) * bit_count;
            const unsigned b = byte_at(o, row_of(y) + bit / 8);
            return colour((b >> (8 - bit_count - bit % 8)) & ((1u << bit_count) - 1));
        });
    case 16:
        return sample(int(width), int(height), [&](int x, int y) -> QRgb {
            const uint32_t v = uint32_t(u16_at(o, row_of(y) + size_t(x) * 2));
            return qRgb(masked(v, masks[0]), masked(v, masks[1]), masked(v, masks[2]));
        });
    case 24:
        return sample(int(width), int(height), [&](int x, int y) -> QRgb {
            const size_t p = row_of(y) + size_t(x) * 3;
            return qRgb(byte_at(o, p + 2), byte_at(o, p + 1), byte_at(o, p));
        });
    case 32:
        return sample(int(width), int(height), [&](int x, int y) -> QRgb {
            const uint32_t v = u32_at(o, row_of(y) + size_t(x) * 4);
            if (compression == 3) return qRgb(masked(v, masks[0]), masked(v, masks[1]), masked(v, masks[2]));
            return qRgb(int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF));
        });
    default: return QImage();
    }
}

namespace {}  // namespace

card_picture picture_of(cardfile_kind kind, const document_card& card, QRgb foreground) {
    card_picture picture;
    card_picture_place place;
    const std::string& o = card.object;
    if (!card_picture_of(kind, reinterpret_cast<const uint8_t*>(o.data()), o.size(), &place)) return picture;
    picture.present = true;
    picture.place = QRect(QPoint(place.left, place.top), QPoint(place.right - 1, place.bottom - 1)).normalized();
    picture.line_pixels = place.char_height > 0 ? place.char_height : 16;
    picture.char_pixels = place.char_width > 0 ? place.char_width : 8;
    using format = card_picture_place::picture_format;
    const size_t at = place.data_offset, size = std::min(place.data_size, o.size() - std::min(o.size(), at));
    switch (place.format) {
    case format::mgc_bitmap:
        picture.image = mono_bits(o, at, size, int(place.width), int(place.height), size_t((place.width + 15) / 16) * 2,
                                  foreground);
        break;
    case format::bitmap: picture.image = ole_bitmap(o, at, size, foreground); break;
    case format::dib: picture.image = decode_dib(o, at, size); break;
    case format::metafile:
        // Drawn as large as the card shows it, within the bound.
        picture.image = draw_metafile_picture(
            o, at, size, drawn_size(std::max(1, picture.place.width()) * 2, std::max(1, picture.place.height()) * 2));
        break;
    case format::other:
    case format::none: break;
    }
    if (picture.image.isNull()) {
        const QString name = QString::fromLatin1(place.class_name.c_str());
        picture.label = place.format == format::metafile ? tr("Picture (metafile)")
                        : name.isEmpty()                 ? tr("Object")
                                                         : tr("%1 object").arg(name);
    }
    return picture;
}
