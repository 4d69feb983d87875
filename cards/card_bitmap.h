// A picture brought onto a card, made into what the file's kind stores. An
// MGC card holds one monochrome bitmap within its own area, so a picture in
// colour or grey is made smaller to fit (keeping its proportions), set on the
// card's white where it is transparent, and turned into black and white,
// dithered or thresholded. An RRG card holds it in colour, as a static object
// whose picture is a 24-bit DIB. Every place that puts a picture on a card
// (the viewer's Insert and Paste, the imports) comes here, so that the same
// picture gives the same bytes wherever it comes in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/card_object.h"
#include "cards/card_pixels.h"

enum class mono_method { dithered, thresholded };

// The card's own area in the file's pixels: 40 characters of 8 pixels by 11
// lines of 16, where a picture is placed and which it may not exceed.
constexpr int MGC_CARD_WIDTH = 40 * 8;
constexpr int MGC_CARD_HEIGHT = 11 * 16;

// Pictures larger than this many pixels are not taken onto a card: the
// scaling reads every source pixel, and a picture that large is no card's.
constexpr uint64_t CARD_BITMAP_SOURCE_MAX = CARD_PIXELS_MAX;

// A black and white picture, rows from the top, one byte a pixel: 1 black.
struct card_bitmap {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> black;
};

// The size a picture of width x height is given on an MGC card: itself when
// it fits, else the largest size of its proportions that does (never less
// than one pixel either way).
void card_fitted_size(uint32_t width, uint32_t height, uint32_t* fitted_width, uint32_t* fitted_height);

// The picture fitted to the card as above and set on white: opaque, rows
// from the top. Empty (0 x 0) when the picture is empty or larger than
// CARD_BITMAP_SOURCE_MAX pixels.
rgba_image card_fitted_on_white(const rgba_image& source);

// The picture as an MGC card stores it: fitted on white as above, then black
// and white by the method (a pixel is black where its grey, 11 red to 16
// green to 5 blue, is below the middle, the error spread to the pixels right
// and below when dithered). Empty when the picture is.
card_bitmap mgc_bitmap(const rgba_image& source, mono_method method);

// The bytes before an MGC card's text for that bitmap placed at x, y: picture
// size, width, height, place, then the rows top to bottom, a set bit white,
// each row padded to 16 bits. Empty when the bitmap is empty or too large for
// the 16-bit size field.
std::string mgc_picture_object(const card_bitmap& bitmap, int x, int y);

// The bytes before an RRG card's text for a static OLE object whose picture
// is the picture as a 24-bit DIB (fitted on white as above), placed at the
// card's top-left. Its object ID is left 0 for the document to give. Empty
// when the picture is empty.
std::string rrg_dib_object(const rgba_image& source);

// An MGC card's picture (the bytes before its text) as an RRG card holds it,
// with nothing lost: a static object whose picture is a DIB of the same bits
// (1 bit a pixel, colour 0 black, colour 1 white), in the same place, among
// the system font's 8 x 16 characters that MGC pictures are placed among.
// Its object ID is left 0 for the document to give. Empty when the bytes hold
// no picture.
std::string rrg_object_of_mgc_picture(const std::string& mgc_object);

// The bytes of an MGC card without a picture.
std::string mgc_no_picture();

// The picture as a card of that kind stores it, for a picture that comes in
// without anyone to choose how (an import): dithered black and white on MGC,
// the colour DIB (its ID to be given by the document) on RRG. Empty for an
// empty picture and for a kind that holds none.
std::string card_picture_object(cardfile_kind kind, const rgba_image& picture);
