/*
 * Turns metafile and DIB bytes into images by decoding them to pixels first; data that fails to
 * decode gives a null image.
 */
#include "viewer/card_metafile.h"

#include "cards/card_pixels.h"
#include "convert/metafile_pixels.h"
#include "toolkit/picture_canvas.h"
#include "viewer/card_picture.h"

QImage draw_metafile_picture(const std::string& bytes, size_t at, size_t size, QSize drawn) {
    rgba_image pixels;
    // Sides are raised to at least 1 before the cast, since -1 as uint32_t would be 4294967295.
    if (!metafile_picture_pixels(bytes, at, size, uint32_t(std::max(drawn.width(), 1)),
                                 uint32_t(std::max(drawn.height(), 1)), &pixels))
        return QImage();
    return image_of_pixels(pixels, qRgb(0, 0, 0));
}

QImage decode_dib(const std::string& bytes, size_t at, size_t size) {
    rgba_image pixels;
    if (!dib_pixels(bytes, at, size, &pixels, PICTURE_CANVAS_MAX_SIDE)) return QImage();
    return image_of_pixels(pixels, qRgb(0, 0, 0));
}
