// A card's picture as a PNG file, for every format that writes pictures out:
// a bitmap's decoded pixels, a metafile drawn at its own size (or, when it
// tells none, at its size on the card) by the viewer's drawing.
#pragma once

#include <string>

#include "cards/card_object.h"
#include "cards/card_pixels.h"

// "" when the picture is neither a decoded kind of bitmap nor a metafile,
// or its data is damaged.
// damaged, when given, tells a compressed picture drawn only as far as its
// broken bits reach.
std::string card_picture_png(const std::string& object, const card_picture_place& place, bool* damaged = nullptr);

// The pixels that PNG holds; false where it would be "".
bool card_picture_rgba(const std::string& object, const card_picture_place& place, rgba_image* pixels);
