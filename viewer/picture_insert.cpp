#include "viewer/picture_insert.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

#include "bytes/little_endian.h"

QImage mgc_mono_image(const QImage& source, mono_method method) {
    if (source.isNull()) return QImage();
    QImage picture = source;
    if (picture.width() > MGC_CARD_WIDTH || picture.height() > MGC_CARD_HEIGHT)
        picture = picture.scaled(MGC_CARD_WIDTH, MGC_CARD_HEIGHT, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Transparent parts show the card, which is white.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    const Qt::ImageConversionFlags flags =
        Qt::MonoOnly | (method == mono_method::dithered ? Qt::DiffuseDither : Qt::ThresholdDither);
    // Qt dithers only when it picks the two colours itself; which index is
    // black is then its choice, so the table is set to the stated one.
    QImage mono = flat.convertToFormat(QImage::Format_Mono, flags);
    if (mono.colorCount() == 2 && qGray(mono.color(0)) > qGray(mono.color(1))) {
        mono.invertPixels();
    }
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return mono;
}

namespace {
QImage fitted_on_white(const QImage& source) {
    QImage picture = source;
    if (picture.width() > MGC_CARD_WIDTH || picture.height() > MGC_CARD_HEIGHT)
        picture = picture.scaled(MGC_CARD_WIDTH, MGC_CARD_HEIGHT, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    return flat;
}

void append_ole_string(std::string& out, const char* text) {
    const std::string s(text);
    append_le32(out, uint32_t(s.size() + 1));
    out += s;
    out.push_back('\0');
}
}  // namespace

std::string rrg_dib_object(const QImage& source) {
    if (source.isNull()) return {};
    const QImage image = fitted_on_white(source);
    const int width = image.width(), height = image.height();
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    std::string dib;
    append_le32(dib, 40);
    append_le32(dib, uint32_t(width));
    append_le32(dib, uint32_t(height));  // positive: rows from the bottom
    append_le16(dib, 1);
    append_le16(dib, 24);
    append_le32(dib, 0);  // not compressed
    append_le32(dib, uint32_t(stride * size_t(height)));
    append_le32(dib, 0);
    append_le32(dib, 0);
    append_le32(dib, 0);
    append_le32(dib, 0);
    for (int y = height - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const QRgb c = image.pixel(x, y);
            row[size_t(x) * 3] = char(qBlue(c));
            row[size_t(x) * 3 + 1] = char(qGreen(c));
            row[size_t(x) * 3 + 2] = char(qRed(c));
        }
        dib += row;
    }
    std::string out;
    append_le16(out, 1);       // an object follows
    append_le32(out, 0);       // its ID, given by the document
    append_le32(out, 0x0501);  // OLE version
    append_le32(out, 3);       // static
    append_ole_string(out, "DIB");
    append_le32(out, uint32_t(width));
    append_le32(out, uint32_t(height));
    append_le32(out, uint32_t(dib.size()));
    out += dib;
    append_le16(out, 8);  // the system font's character, which places it
    append_le16(out, 16);
    append_le16(out, 0);
    append_le16(out, 0);
    append_le16(out, uint16_t(width));
    append_le16(out, uint16_t(height));
    append_le16(out, 2);  // static
    return out;
}

std::string mgc_no_picture() { return std::string(2, '\0'); }

std::string mgc_picture_object(const QImage& mono, int x, int y) {
    if (mono.isNull() || x < 0 || y < 0 || x > 0xFFFF || y > 0xFFFF) return {};
    const int width = mono.width(), height = mono.height();
    const size_t stride = size_t((width + 15) / 16) * 2;
    const uint64_t size = uint64_t(stride) * uint64_t(height);
    if (width > 0xFFFF || height > 0xFFFF || size == 0 || size > std::numeric_limits<uint16_t>::max()) return {};
    std::string out;
    out.reserve(10 + size);
    auto put = [&out](int v) { append_le16(out, uint16_t(v)); };
    put(int(size));
    put(width);
    put(height);
    put(x);
    put(y);
    const QRgb white = qRgb(255, 255, 255);
    for (int row = 0; row < height; ++row) {
        // The padding is white, as the card under it.
        std::string bits(stride, '\xFF');
        for (int col = 0; col < width; ++col)
            if ((mono.pixel(col, row) & 0xFFFFFF) != (white & 0xFFFFFF))
                bits[size_t(col / 8)] = char(uint8_t(bits[size_t(col / 8)]) & ~(0x80 >> (col % 8)));
        out += bits;
    }
    return out;
}

QImage ask_mono_picture(QWidget* parent, const QImage& source, const QString& where) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QDialog::tr("Insert Picture - %1").arg(where));
    auto* layout = new QVBoxLayout(&dialog);
    auto* note = new QLabel(&dialog);
    note->setWordWrap(true);
    QString text =
        QDialog::tr("A Windows Cardfile (MGC) card holds a black and white picture. This is how it will look.");
    if (source.width() > MGC_CARD_WIDTH || source.height() > MGC_CARD_HEIGHT)
        text +=
            QLatin1Char(' ') + QDialog::tr("The picture, %1 x %2 pixels, is made smaller to fit the card (%3 x %4).")
                                   .arg(source.width())
                                   .arg(source.height())
                                   .arg(MGC_CARD_WIDTH)
                                   .arg(MGC_CARD_HEIGHT);
    note->setText(text);
    layout->addWidget(note);
    auto* dithered = new QRadioButton(QDialog::tr("&Dithered (shades as dots)"), &dialog);
    auto* thresholded = new QRadioButton(QDialog::tr("&Threshold (each pixel black or white)"), &dialog);
    dithered->setObjectName("dithered");
    thresholded->setObjectName("thresholded");
    dithered->setChecked(true);
    layout->addWidget(dithered);
    layout->addWidget(thresholded);
    auto* preview = new QLabel(&dialog);
    preview->setObjectName("preview");
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::Box);
    preview->setMinimumSize(MGC_CARD_WIDTH + 4, MGC_CARD_HEIGHT + 4);
    layout->addWidget(preview);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    QImage result;
    auto update = [&] {
        result = mgc_mono_image(source, dithered->isChecked() ? mono_method::dithered : mono_method::thresholded);
        preview->setPixmap(QPixmap::fromImage(result));
    };
    QObject::connect(dithered, &QRadioButton::toggled, &dialog, update);
    update();
    if (dialog.exec() != QDialog::Accepted) return QImage();
    return result;
}
