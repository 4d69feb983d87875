#include "convert/picture_png.h"

#include <algorithm>

#include "cards/card_pixels.h"
#include "convert/metafile_pixels.h"
#include "convert/png_encoder.h"

bool card_picture_rgba(const std::string& object, const card_picture_place& place, rgba_image* pixels) {
    if (place.format == card_picture_place::picture_format::metafile)
        return metafile_picture_pixels_at_own_size(object, place.data_offset, place.data_size,
                                                   uint32_t(std::max(1, std::abs(place.right - place.left))),
                                                   uint32_t(std::max(1, std::abs(place.bottom - place.top))), pixels);
    return card_picture_pixels(object, place, pixels);
}

std::string card_picture_png(const std::string& object, const card_picture_place& place, bool* damaged) {
    rgba_image pixels;
    const bool drawn = card_picture_rgba(object, place, &pixels);
    if (damaged != nullptr) *damaged = drawn && pixels.damaged;
    return drawn ? png_encode(pixels) : "";
}
