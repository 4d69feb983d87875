/*
 * Converts between Qt's images and the plain pixel structures that the card code works on, and
 * lets the user choose a black and white rendering. Incoming pictures go through rgba_of first;
 * mgc_mono_image turns the resulting bitmap back into a QImage, which serves both as the dialog's
 * preview and as its answer. mgc_picture_object later reads such an image back into a bitmap to be
 * encoded, so what was previewed is what gets stored.
 */
#include "viewer/picture_insert.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>

rgba_image rgba_of(const QImage& image) {
    rgba_image out;
    if (image.isNull()) return out;
    const QImage straight = image.convertToFormat(QImage::Format_RGBA8888);
    out.width = uint32_t(straight.width()), out.height = uint32_t(straight.height());
    const size_t row = size_t(out.width) * 4;
    out.rgba.resize(row * out.height);
    // Copied row by row because a QImage's scan lines may have a stride of their own, while
    // out.rgba is packed: a 3 x 2 image has rows of 12 bytes, 24 in all.
    for (uint32_t y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + row * y, straight.constScanLine(int(y)), row);
    return out;
}

QImage mgc_mono_image(const QImage& source, mono_method method) {
    const card_bitmap bitmap = mgc_bitmap(rgba_of(source), method);
    if (bitmap.width == 0) return QImage();
    QImage mono(int(bitmap.width), int(bitmap.height), QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // For a Format_Mono image setPixel takes an index into the colour table, not a colour, so a
    // black pixel is written as 0.
    for (uint32_t y = 0; y < bitmap.height; ++y)
        for (uint32_t x = 0; x < bitmap.width; ++x)
            mono.setPixel(int(x), int(y), bitmap.black[size_t(y) * bitmap.width + x] ? 0 : 1);
    return mono;
}

// The argument is an rgba_image, so this calls the overload for that type and not itself.
std::string rrg_dib_object(const QImage& source) { return rrg_dib_object(rgba_of(source)); }

std::string mgc_picture_object(const QImage& mono, int x, int y) {
    if (mono.isNull()) return {};
    card_bitmap bitmap;
    bitmap.width = uint32_t(mono.width()), bitmap.height = uint32_t(mono.height());
    bitmap.black.resize(size_t(bitmap.width) * bitmap.height);
    const QRgb white = qRgb(255, 255, 255);
    // pixel() gives the colour looked up in the table, so the test holds whichever index is white.
    // The mask drops alpha; any colour but pure white counts as black. Nothing is scaled here.
    for (uint32_t row = 0; row < bitmap.height; ++row)
        for (uint32_t col = 0; col < bitmap.width; ++col)
            bitmap.black[size_t(row) * bitmap.width + col] =
                (mono.pixel(int(col), int(row)) & 0xFFFFFF) != (white & 0xFFFFFF);
    return mgc_picture_object(bitmap, x, y);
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
    // Runs for the first preview and after each change of method; result keeps the last image
    // made, at full size, for the return below.
    auto update = [&] {
        result = mgc_mono_image(source, dithered->isChecked() ? mono_method::dithered : mono_method::thresholded);
        preview->setPixmap(QPixmap::fromImage(result));
    };
    // One connection is enough: radio buttons with the same parent exclude each other, so choosing
    // either one toggles dithered. Its initial setChecked came before this connection, hence the
    // direct call to update.
    QObject::connect(dithered, &QRadioButton::toggled, &dialog, update);
    update();
    if (dialog.exec() != QDialog::Accepted) return QImage();
    return result;
}
