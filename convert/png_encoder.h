// PNG files of pixels: eight-bit RGBA, or one bit per pixel for black and
// white pictures, compressed with zlib. Enough for the pictures of cards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/card_pixels.h"

// The PNG file of the image; "" when it is empty or zlib fails. An image
// whose pixels are all opaque black or white is written with one bit a
// pixel, an opaque one as RGB, any other as RGBA.
std::string png_encode(const rgba_image& image);
