#include "viewer/card_picture.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("card_picture", text); }

int u16_at(const std::string& s, size_t at) {
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}

// A Windows monochrome bitmap: rows from the top, each padded to a 16-bit
// word, the leftmost pixel in the high bit, a 0 bit black.
QImage mono_bitmap(const std::string& bits, size_t at, size_t size, int width, int height, QRgb foreground) {
    if (width <= 0 || height <= 0) return QImage();
    const size_t stride = size_t((width + 15) / 16) * 2;
    if (stride * size_t(height) > size) return QImage();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y) {
        const size_t row = at + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            const bool set = (static_cast<unsigned char>(bits[row + size_t(x / 8)]) >> (7 - x % 8)) & 1;
            if (!set) image.setPixel(x, y, foreground);
        }
    }
    return image;
}

}  // namespace

card_picture picture_of(cardfile_kind kind, const document_card& card, QRgb foreground) {
    card_picture picture;
    const std::string& o = card.object;
    if (o.size() < 2 || u16_at(o, 0) == 0) return picture;
    picture.present = true;
    if (kind == cardfile_kind::mgc) {
        constexpr size_t fields = 10;  // size, width, height, x, y
        if (o.size() < fields) return picture;
        const int width = u16_at(o, 2), height = u16_at(o, 4);
        picture.place = QRect(u16_at(o, 6), u16_at(o, 8), width, height);
        picture.image = mono_bitmap(o, fields, o.size() - fields, width, height, foreground);
        if (picture.image.isNull()) picture.label = tr("Picture");
        return picture;
    }
    picture.label = tr("Object");
    return picture;
}
