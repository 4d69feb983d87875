// The card store's rule for a picture put on a card gives, byte for byte,
// what the viewer gave when it made the picture with Qt's own smooth
// scaling, painting on white and dithering: so pictures inserted before and
// after the rule moved out of the viewer, and pictures that come in through
// an import, are stored alike.
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include "cards/card_bitmap.h"
#include "viewer/picture_insert.h"

namespace {

// The viewer's former way, with Qt.
QImage qt_fitted_on_white(const QImage& source) {
    QImage picture = source;
    if (picture.width() > MGC_CARD_WIDTH || picture.height() > MGC_CARD_HEIGHT)
        picture = picture.scaled(MGC_CARD_WIDTH, MGC_CARD_HEIGHT, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    return flat;
}

QImage qt_mono(const QImage& source, mono_method method) {
    const QImage flat = qt_fitted_on_white(source);
    const Qt::ImageConversionFlags flags =
        Qt::MonoOnly | (method == mono_method::dithered ? Qt::DiffuseDither : Qt::ThresholdDither);
    QImage mono = flat.convertToFormat(QImage::Format_Mono, flags);
    if (mono.colorCount() == 2 && qGray(mono.color(0)) > qGray(mono.color(1))) mono.invertPixels();
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return mono;
}

// A picture of smooth gradients and noise, so that both the scaling's
// averages and the dithering's errors are exercised.
QImage picture(int width, int height, QImage::Format format, bool transparent, quint32 seed) {
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(64));
            const int alpha = !transparent           ? 255
                              : (x + y) % 7 == 0     ? 0
                              : (x * 3 + y) % 5 == 0 ? 255
                                                     : int(random.bounded(256));
            image.setPixel(
                x, y,
                qRgba((x * 255 / std::max(1, width - 1) + noise) % 256,
                      (y * 255 / std::max(1, height - 1) + noise / 2) % 256, int(random.bounded(256)), alpha));
        }
    return image.convertToFormat(format);
}

}  // namespace

class card_bitmap_tests : public QObject {
    Q_OBJECT
private slots:
    void same_as_qt_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("as_premultiplied");
        // Qt makes a picture less than half as large by averaging, as the
        // rule does; one made smaller by less it paints with its bilinear
        // filter, except in its own two 32-bit formats. The rule averages
        // every picture alike, whatever the format it came in: there it
        // gives what Qt gives for the picture in its premultiplied format.
        struct size_case {
            const char* name;
            int width, height;
            bool painted_by_qt;
        };
        const size_case sizes[] = {
            {"fits, one pixel", 1, 1, false},
            {"fits, padded rows", 21, 3, false},
            {"fits exactly", 320, 176, false},
            {"wider than the card", 641, 100, false},
            {"taller than the card", 90, 500, false},
            {"both, by a little", 333, 181, true},
            {"both, by a lot", 1280, 704, false},
            {"one row, far too wide", 1000, 1, false},
            {"one column, far too tall", 1, 1000, false},
            {"odd proportions", 997, 351, false},
        };
        const std::pair<const char*, QImage::Format> formats[] = {
            {"RGB32", QImage::Format_RGB32},
            {"ARGB32", QImage::Format_ARGB32},
            {"ARGB32 premultiplied", QImage::Format_ARGB32_Premultiplied},
            {"RGB888", QImage::Format_RGB888},
        };
        for (const auto& [name, width, height, painted_by_qt] : sizes)
            for (const auto& [format_name, format] : formats)
                for (bool transparent : {false, true}) {
                    const bool qt_own = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
                    if (transparent && format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied)
                        continue;
                    QTest::addRow("%s, %s%s", name, format_name, transparent ? ", partly transparent" : "")
                        << width << height << int(format) << transparent << (painted_by_qt && !qt_own);
                }
    }
    void same_as_qt() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, format);
        QFETCH(bool, transparent);
        QFETCH(bool, as_premultiplied);
        const QImage source =
            picture(width, height, QImage::Format(format), transparent, quint32(width * 7919 + height));
        const QImage reference =
            as_premultiplied ? source.convertToFormat(QImage::Format_ARGB32_Premultiplied) : source;
        // The colour picture an RRG card holds, then the black and white
        // ones of an MGC card.
        const QImage flat = qt_fitted_on_white(reference);
        const rgba_image fitted = card_fitted_on_white(rgba_of(source));
        QCOMPARE(QSize(int(fitted.width), int(fitted.height)), flat.size());
        for (int y = 0; y < flat.height(); ++y)
            for (int x = 0; x < flat.width(); ++x) {
                const uint8_t* p = fitted.rgba.data() + (size_t(y) * fitted.width + size_t(x)) * 4;
                const QRgb ours = qRgb(p[0], p[1], p[2]), theirs = flat.pixel(x, y) | 0xFF000000;
                if (ours != theirs)
                    QFAIL(qPrintable(
                        QString("(%1, %2): %3 against Qt's %4").arg(x).arg(y).arg(ours, 8, 16).arg(theirs, 8, 16)));
            }
        for (mono_method method : {mono_method::thresholded, mono_method::dithered}) {
            const QImage mono = qt_mono(reference, method);
            const QImage ours = mgc_mono_image(source, method);
            QCOMPARE(ours.size(), mono.size());
            for (int y = 0; y < mono.height(); ++y)
                for (int x = 0; x < mono.width(); ++x)
                    if (ours.pixel(x, y) != mono.pixel(x, y))
                        QFAIL(qPrintable(QString("%1 (%2, %3): %4 against Qt's %5, grey %6")
                                             .arg(method == mono_method::dithered ? "dithered" : "thresholded")
                                             .arg(x)
                                             .arg(y)
                                             .arg(ours.pixel(x, y), 8, 16)
                                             .arg(mono.pixel(x, y), 8, 16)
                                             .arg(qGray(flat.pixel(x, y)))));
            QCOMPARE(mgc_picture_object(ours, 0, 0), mgc_picture_object(mono, 0, 0));
        }
    }
    // A picture beyond the bound is refused, not scaled: nothing is made.
    void empty_and_huge_pictures_give_nothing() {
        QVERIFY(mgc_picture_object(mgc_bitmap(rgba_image{}, mono_method::dithered), 0, 0).empty());
        QVERIFY(rrg_dib_object(rgba_image{}).empty());
        rgba_image huge;
        huge.width = 1u << 14, huge.height = (1u << 12) + 1;
        QCOMPARE(card_fitted_on_white(huge).width, 0u);
        rgba_image short_of_pixels;
        short_of_pixels.width = 10, short_of_pixels.height = 10;
        short_of_pixels.rgba.resize(10);
        QCOMPARE(card_fitted_on_white(short_of_pixels).width, 0u);
    }
};

QTEST_GUILESS_MAIN(card_bitmap_tests)
#include "card_bitmap_tests.moc"
