// The pixels of a card's picture, for writing it out as an image file: an MGC
// card's monochrome bitmap, and the BITMAP and DIB pictures of RRG objects.
// Metafiles are drawings, not pixels, and are not decoded here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/card_object.h"

// Rows from the top, four bytes a pixel: red, green, blue, alpha.
struct rgba_image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Pictures larger than this many pixels are not decoded: no Cardfile picture
// comes near it, and a damaged size must not allocate without bound.
constexpr uint64_t CARD_PIXELS_MAX = uint64_t(1) << 26;

// The pixels of the picture that place describes within object (a document
// card's bytes before its text). False for a metafile, another object, a
// kind of bitmap not decoded (compressed DIBs, colour 16-bit bitmaps) or bits
// that run past the object. A monochrome picture comes out opaque black on
// white, as it was drawn on the card.
bool card_picture_pixels(const std::string& object, const card_picture_place& place, rgba_image* image);
