// A metafile picture as pixels: the card store's metafile reader drawing
// through the toolkit's painter. The one way every program turns a metafile
// into an image: the viewer at the size of the card, the picture files at
// the metafile's own size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cards/card_pixels.h"

// The METAFILEPICT data at bytes[at], size bytes long, drawn into width x
// height pixels (each side at most 1,024) on a transparent ground. False
// when the data is no metafile or the image cannot be made.
bool metafile_picture_pixels(const std::string& bytes, size_t at, size_t size, uint32_t width, uint32_t height,
                             rgba_image* image);

// The same at the metafile's own size (convert/metafile_reader), or, when it
// tells none, at fallback_width x fallback_height.
bool metafile_picture_pixels_at_own_size(const std::string& bytes, size_t at, size_t size, uint32_t fallback_width,
                                         uint32_t fallback_height, rgba_image* image);
