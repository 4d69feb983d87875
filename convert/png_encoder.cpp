#include "convert/png_encoder.h"

#include <zlib.h>

namespace {

void put_u32(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v >> 24));
    s.push_back(static_cast<char>(v >> 16));
    s.push_back(static_cast<char>(v >> 8));
    s.push_back(static_cast<char>(v));
}

void chunk(std::string& png, const char* type, const std::string& data) {
    put_u32(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.append(type, 4);
    png += data;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(png.data() + start), static_cast<uInt>(png.size() - start));
    put_u32(png, static_cast<uint32_t>(crc));
}

}  // namespace

std::string png_encode(const rgba_image& image) {
    const uint64_t w = image.width, h = image.height;
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF || image.rgba.size() != w * h * 4) return {};
    bool opaque = true, black_white = true;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        const uint8_t r = image.rgba[i], g = image.rgba[i + 1], b = image.rgba[i + 2], a = image.rgba[i + 3];
        if (a != 255) opaque = black_white = false;
        if (!((r == 0 && g == 0 && b == 0) || (r == 255 && g == 255 && b == 255))) black_white = false;
    }
    const int channels = black_white ? 0 : opaque ? 3 : 4;
    const uint64_t stride = black_white ? (w + 7) / 8 : w * uint64_t(channels);
    std::string raw;
    raw.reserve(static_cast<size_t>((stride + 1) * h));
    for (uint64_t y = 0; y < h; ++y) {
        raw.push_back('\0');  // no filter
        const uint8_t* row = image.rgba.data() + y * w * 4;
        if (black_white) {
            for (uint64_t x = 0; x < w; x += 8) {
                unsigned byte = 0;
                for (uint64_t k = 0; k < 8; ++k)
                    if (x + k < w && row[(x + k) * 4]) byte |= 0x80u >> k;
                raw.push_back(static_cast<char>(byte));
            }
        } else {
            for (uint64_t x = 0; x < w; ++x)
                raw.append(reinterpret_cast<const char*>(row + x * 4), static_cast<size_t>(channels));
        }
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 9) != Z_OK)
        return {};
    packed.resize(packed_size);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put_u32(header, image.width);
    put_u32(header, image.height);
    header.push_back(static_cast<char>(black_white ? 1 : 8));               // bit depth
    header.push_back(static_cast<char>(black_white ? 0 : opaque ? 2 : 6));  // grey, RGB, RGBA
    header.append(3, '\0');                                                 // deflate, filter 0, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}
