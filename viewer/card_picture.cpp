#include "viewer/card_picture.h"

#include "bytes/little_endian.h"

#include <QBuffer>
#include <QCoreApplication>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("card_picture", text); }

uint32_t u32_at(const std::string& s, size_t at) { return le32(s.data() + at); }
int u16_at(const std::string& s, size_t at) { return le16(s.data() + at); }

// Windows monochrome bits: rows from the top, each padded to stride bytes,
// the leftmost pixel in the high bit, a 0 bit black. Black is drawn in the
// foreground colour and white left transparent, so that the picture reads on
// a dark card as on a light one.
QImage mono_bits(const std::string& bits, size_t at, size_t size, int width, int height, size_t stride,
                 QRgb foreground) {
    if (width <= 0 || height <= 0 || stride < size_t((width + 7) / 8) || stride * size_t(height) > size)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y) {
        const size_t row = at + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            const bool white = (static_cast<unsigned char>(bits[row + size_t(x / 8)]) >> (7 - x % 8)) & 1;
            if (!white) image.setPixel(x, y, foreground);
        }
    }
    return image;
}

// OLE "BITMAP": a 16-bit Windows bitmap record (type, width, height, bytes
// per row, planes, bits per pixel), then the bits. Monochrome ones only.
QImage ole_bitmap(const std::string& o, size_t at, size_t size, QRgb foreground) {
    constexpr size_t record = 10;
    if (size < record) return QImage();
    const int width = u16_at(o, at + 2), height = u16_at(o, at + 4);
    const size_t stride = size_t(u16_at(o, at + 6));
    const int planes = static_cast<unsigned char>(o[at + 8]), bits = static_cast<unsigned char>(o[at + 9]);
    if (planes != 1 || bits != 1) return QImage();
    return mono_bits(o, at + record, size - record, width, height, stride, foreground);
}

// OLE "DIB": a packed device-independent bitmap, which becomes a BMP file
// once the 14-byte file header that says where its bits begin is put before it.
QImage ole_dib(const std::string& o, size_t at, size_t size) {
    if (size < 40) return QImage();
    const uint32_t header = u32_at(o, at);
    if (header < 12 || header > size) return QImage();
    uint32_t colours = 0, bit_count = 0, compression = 0;
    if (header == 12) {
        bit_count = uint32_t(u16_at(o, at + 10));
        colours = bit_count <= 8 ? (1u << bit_count) : 0;
        colours *= 3;  // RGBTRIPLE
    } else {
        bit_count = uint32_t(u16_at(o, at + 14));
        compression = u32_at(o, at + 16);
        const uint32_t used = u32_at(o, at + 32);
        colours = (used != 0 ? used : bit_count <= 8 ? (1u << bit_count) : 0) * 4;
        if (compression == 3 && header == 40) colours += 12;  // the three bit masks
    }
    const uint64_t bits_at = 14 + uint64_t(header) + colours;
    if (bits_at > 14 + uint64_t(size)) return QImage();
    QByteArray file("BM", 2);
    auto put32 = [&file](uint32_t v) {
        for (int k = 0; k < 4; ++k) file.append(char((v >> (8 * k)) & 0xFF));
    };
    put32(uint32_t(14 + size));
    put32(0);
    put32(uint32_t(bits_at));
    file.append(o.data() + at, qsizetype(size));
    QImage image;
    image.loadFromData(file, "BMP");
    return image;
}

}  // namespace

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
        picture.image = mono_bits(o, at, size, int(place.width), int(place.height),
                                  size_t((place.width + 15) / 16) * 2, foreground);
        break;
    case format::bitmap:
        picture.image = ole_bitmap(o, at, size, foreground);
        break;
    case format::dib:
        picture.image = ole_dib(o, at, size);
        break;
    case format::metafile:
    case format::other:
    case format::none:
        break;
    }
    if (picture.image.isNull()) {
        const QString name = QString::fromLatin1(place.class_name.c_str());
        picture.label = place.format == format::metafile ? tr("Picture (metafile)")
                        : name.isEmpty()                 ? tr("Object")
                                                         : tr("%1 object").arg(name);
    }
    return picture;
}
