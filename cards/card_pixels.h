// The pixels of a card's picture: an MGC card's monochrome bitmap, and the
// BITMAP and DIB pictures of RRG objects, as RGBA. The one decoding of them:
// the viewer draws these pixels, the formats write them out as image files.
// Metafiles are drawings, not pixels: convert/metafile_reader plays them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/card_object.h"

// Rows from the top, four bytes a pixel: red, green, blue, alpha.
struct rgba_image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // A monochrome device bitmap (an MGC picture, a BITMAP of one plane and
    // one bit): its black is ink, its white the card, as Cardfile drew it.
    bool monochrome = false;
    // A compressed picture whose bits broke off or ran out of their rows
    // before its end: drawn as far as they reached, and to be said so.
    bool damaged = false;
};

// Pictures larger than this many pixels are not decoded whole: no Cardfile
// picture comes near it, and a damaged size must not allocate without bound.
constexpr uint64_t CARD_PIXELS_MAX = uint64_t(1) << 26;

// The pixels of the picture that place describes within object (a document
// card's bytes before its text). False for a metafile, another object, a
// kind of bitmap not decoded or bits that run past the object. A monochrome
// picture comes out opaque black on white; pixels that a compressed DIB
// leaves unset (or that a damaged one never reaches) come out transparent.
//
// max_side 0 decodes the whole picture (false above CARD_PIXELS_MAX);
// otherwise a side longer than max_side is sampled down to it, each pixel
// taking the colour of the picture's pixel under it, so that a picture of
// any claimed size costs at most max_side x max_side pixels.
bool card_picture_pixels(const std::string& object, const card_picture_place& place, rgba_image* image,
                         uint32_t max_side = 0);

// A packed DIB (a BITMAPCOREHEADER or BITMAPINFOHEADER, its colour table and
// its bits, uncompressed, with bit fields, or RLE4/RLE8) at bytes[at], size
// bytes long; metafile records carry them too. max_side as above.
bool dib_pixels(const std::string& bytes, size_t at, size_t size, rgba_image* image, uint32_t max_side = 0);
