// Pictures that the user brings onto a card: from a file or the clipboard,
// made into what the file's kind stores (cards/card_bitmap.h holds the rule,
// for every place a picture comes in; these take and give Qt's images). An
// MGC card holds one monochrome bitmap, so a picture in colour or grey is
// turned into black and white first, either dithered or thresholded, and the
// user sees the result before it is placed.
#pragma once

#include <QImage>
#include <QString>
#include <string>

#include "cards/card_bitmap.h"

class QWidget;

// The image's pixels as the card store takes them (straight alpha, rows from
// the top); empty for a null image.
rgba_image rgba_of(const QImage& image);

// The picture as it will be stored: scaled down to fit the card when it is
// larger (keeping its proportions), set on white where it is transparent, and
// made black and white by the method. The result is Format_Mono with colour 0
// black and colour 1 white.
QImage mgc_mono_image(const QImage& source, mono_method method);

// The bytes before an MGC card's text for that image (Format_Mono, black and
// white) placed at x, y: picture size, width, height, place, then the rows
// top to bottom, a set bit white, each row padded to 16 bits. Empty when the
// image is null or too large for the 16-bit size field.
std::string mgc_picture_object(const QImage& mono, int x, int y);

// The bytes before an RRG card's text for a static OLE object whose picture
// is the image as a 24-bit DIB (scaled down to fit the card as above, set on
// white where transparent), placed at the card's top-left. Its object ID is
// left 0 for the document to give. Empty when the image is null.
std::string rrg_dib_object(const QImage& source);

// Asks the user how to turn source into black and white, showing the result
// of each choice; the chosen image, or a null image when the user cancels.
// where tells the user where the picture came from, for the dialog's title.
QImage ask_mono_picture(QWidget* parent, const QImage& source, const QString& where);
