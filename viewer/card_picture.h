// What a card shows of its picture or object: the MGC monochrome bitmap, or
// for an RRG or DKO object its picture where that is a bitmap or DIB, each at
// its place on the card; any other object as a labelled placeholder.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include "cards/card_pixels.h"
#include "cards/cardfile_document.h"

struct card_picture {
    bool present = false;  // the card has a picture or object
    QImage image;          // null for a placeholder
    QRect place;           // on the card, in the file's pixels
    int line_pixels = 16;  // the height of a line of text in the file's pixels
    int char_pixels = 8;   // the width of a character of text in the file's pixels
    QString label;         // what the placeholder says
};

// foreground is the colour of a monochrome bitmap's set pixels, so that it
// reads on a dark card as on a light one; the unset pixels are transparent.
card_picture picture_of(cardfile_kind kind, const document_card& card, QRgb foreground);

// The decoded pixels as an image; a monochrome picture's black in the
// foreground colour, its white transparent.
QImage image_of_pixels(const rgba_image& pixels, QRgb foreground);
