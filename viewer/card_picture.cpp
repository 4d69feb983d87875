#include "viewer/card_picture.h"

#include <algorithm>

#include <QCoreApplication>
#include "cards/card_pixels.h"
#include "viewer/card_metafile.h"

namespace {

QString tr(const char* text) { return QCoreApplication::translate("card_picture", text); }

// A picture is drawn at most this many pixels wide and high, whatever size
// it claims: a card shows a few hundred, and a claim of 16,384 x 16,384 in
// a large file must cost neither a gigabyte nor seconds.
constexpr uint32_t MAX_DRAWN_SIDE = 1024;

// The drawn size of a picture of that size.
QSize drawn_size(int width, int height) {
    return QSize(std::min(width, int(MAX_DRAWN_SIDE)), std::min(height, int(MAX_DRAWN_SIDE)));
}

}  // namespace

QImage image_of_pixels(const rgba_image& pixels, QRgb foreground) {
    QImage image(int(pixels.width), int(pixels.height), QImage::Format_ARGB32);
    if (image.isNull()) return image;
    const uint8_t* p = pixels.rgba.data();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x, p += 4) {
            // A monochrome bitmap's black is drawn in the foreground colour
            // and its white left transparent, so that it reads on a dark card
            // as on a light one.
            if (pixels.monochrome)
                line[x] = p[0] == 0 ? foreground : 0;
            else
                line[x] = qRgba(p[0], p[1], p[2], p[3]);
        }
    }
    return image;
}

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
    rgba_image pixels;
    if (place.format == format::metafile) {
        // Drawn as large as the card shows it, within the bound.
        picture.image = draw_metafile_picture(
            o, at, size, drawn_size(std::max(1, picture.place.width()) * 2, std::max(1, picture.place.height()) * 2));
    } else if (card_picture_pixels(o, place, &pixels, MAX_DRAWN_SIDE)) {
        picture.image = image_of_pixels(pixels, foreground);
    }
    if (picture.image.isNull()) {
        const QString name = QString::fromLatin1(place.class_name.c_str());
        picture.label = place.format == format::metafile ? tr("Picture (metafile)")
                        : name.isEmpty()                 ? tr("Object")
                                                         : tr("%1 object").arg(name);
    }
    return picture;
}
