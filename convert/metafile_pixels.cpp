#include "convert/metafile_pixels.h"

#include <algorithm>

#include "convert/metafile_reader.h"
#include "toolkit/picture_canvas.h"

bool metafile_picture_pixels(const std::string& bytes, size_t at, size_t size, uint32_t width, uint32_t height,
                             rgba_image* image) {
    width = std::clamp<uint32_t>(width, 1, PICTURE_CANVAS_MAX_SIDE);
    height = std::clamp<uint32_t>(height, 1, PICTURE_CANVAS_MAX_SIDE);
    bool metafile = false;
    rgba_image drawn;
    drawn.width = width, drawn.height = height;
    const bool made = draw_picture(
        width, height,
        [&](picture_canvas& canvas) { metafile = play_metafile_picture(bytes, at, size, width, height, canvas); },
        &drawn.rgba);
    if (!made || !metafile) return false;
    *image = std::move(drawn);
    return true;
}

bool metafile_picture_pixels_at_own_size(const std::string& bytes, size_t at, size_t size, uint32_t fallback_width,
                                         uint32_t fallback_height, rgba_image* image) {
    uint32_t width = fallback_width, height = fallback_height;
    metafile_picture_size(bytes, at, size, PICTURE_CANVAS_MAX_SIDE, &width, &height);
    return metafile_picture_pixels(bytes, at, size, width, height, image);
}
