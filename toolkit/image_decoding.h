// Image files (PNG, JPEG, GIF, BMP and the others Qt's readers know) into
// pixels, for the commands below the toolkit that take pictures in without
// a window: the imports of contacts with photos. Bounded, so that a damaged
// or hostile file can make neither a large allocation nor a long decode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Larger image files than this are not decoded: a contact's photo is a few
// hundred kilobytes at most.
constexpr size_t IMAGE_DECODING_MAX_BYTES = size_t(16) << 20;
// Nor images of more pixels than this (4096 x 4096), whatever the file says.
constexpr uint64_t IMAGE_DECODING_MAX_PIXELS = uint64_t(1) << 24;

struct decoded_image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top, red, green, blue, alpha (not premultiplied)
};

// The pixels of the file's bytes, turned as the file says where it is a
// photo with an orientation; false with the reason ("not a picture that can
// be read", "5000 x 5000 pixels, more than ...") otherwise.
bool decode_image(std::string_view bytes, decoded_image* image, std::string* reason);
