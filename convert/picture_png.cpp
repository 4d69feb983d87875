#include "convert/picture_png.h"

#include <algorithm>

#include "cards/card_pixels.h"
#include "convert/metafile_pixels.h"
#include "convert/png_encoder.h"

std::string card_picture_png(const std::string& object, const card_picture_place& place) {
    rgba_image pixels;
    if (place.format == card_picture_place::picture_format::metafile) {
        if (!metafile_picture_pixels_at_own_size(object, place.data_offset, place.data_size,
                                                 uint32_t(std::max(1, std::abs(place.right - place.left))),
                                                 uint32_t(std::max(1, std::abs(place.bottom - place.top))), &pixels))
            return "";
    } else if (!card_picture_pixels(object, place, &pixels)) {
        return "";
    }
    return png_encode(pixels);
}
