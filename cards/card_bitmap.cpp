#include "cards/card_bitmap.h"

#include <algorithm>
#include <limits>

#include "bytes/little_endian.h"

namespace {

// Colour times alpha over 255, in the shifts that painting programs use for
// it (a hair from exact rounding on a few pairs): a partly transparent
// pixel's share of its colour, the rest being the white under it.
uint32_t times_alpha(uint32_t colour, uint32_t alpha) {
    const uint32_t t = colour * alpha;
    return (t + (t >> 8) + 0x80) >> 8;
}

// A pixel with its colour already weighted by its alpha, as the scaling
// averages pixels: a transparent pixel adds nothing of its colour.
struct weighted {
    uint32_t r, g, b, a;
};

weighted weighted_at(const rgba_image& image, uint64_t x, uint64_t y) {
    const uint8_t* p = image.rgba.data() + (y * image.width + x) * 4;
    const uint32_t a = p[3];
    if (a == 255) return {p[0], p[1], p[2], 255};
    return {times_alpha(p[0], a), times_alpha(p[1], a), times_alpha(p[2], a), a};
}

// Scaling down by area: each target pixel is the average of the source
// pixels it covers, in fixed point of 14 bits. For each target pixel along an
// axis: the first source pixel it covers and its weight, and the weight of
// each further whole pixel; the last one takes what is left of 1 << 14.
struct axis_step {
    uint32_t first;
    int first_weight, step_weight;
};

std::vector<axis_step> shrink_steps(uint32_t source, uint32_t target) {
    std::vector<axis_step> steps(target);
    const int64_t advance = (int64_t(source) << 16) / target;
    const int whole = int(((int64_t(target) << 14) + source - 1) / source);
    int64_t at = 0;
    for (uint32_t i = 0; i < target; ++i, at += advance)
        steps[i] = {uint32_t(at >> 16), int(((0x10000 - (at & 0xFFFF)) * whole) >> 16), whole};
    return steps;
}

// The weighted sum of the pixels one step covers along a line of pixels,
// read by pixel(k) for the k-th along it; the line's last pixel stands in for
// any past its end.
template <typename Pixel>
weighted sum_along(const axis_step& step, uint32_t length, const Pixel& pixel) {
    uint32_t k = std::min(step.first, length - 1);
    weighted p = pixel(k);
    weighted sum{p.r * uint32_t(step.first_weight), p.g * uint32_t(step.first_weight),
                 p.b * uint32_t(step.first_weight), p.a * uint32_t(step.first_weight)};
    int left = (1 << 14) - step.first_weight;
    auto add = [&](int weight) {
        k = std::min(k + 1, length - 1);
        p = pixel(k);
        sum.r += p.r * uint32_t(weight), sum.g += p.g * uint32_t(weight), sum.b += p.b * uint32_t(weight),
            sum.a += p.a * uint32_t(weight);
    };
    for (; left > step.step_weight; left -= step.step_weight) add(step.step_weight);
    add(left);
    return sum;
}

weighted shifted(const weighted& w, int bits) { return {w.r >> bits, w.g >> bits, w.b >> bits, w.a >> bits}; }

// The picture made width x height (neither larger than the source), its
// colours still weighted by alpha. An axis that keeps its size is copied.
std::vector<weighted> shrunk(const rgba_image& source, uint32_t width, uint32_t height) {
    std::vector<weighted> out(size_t(width) * height);
    const bool across = width < source.width, down = height < source.height;
    const std::vector<axis_step> xs = shrink_steps(source.width, width), ys = shrink_steps(source.height, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            weighted& target = out[size_t(y) * width + x];
            if (across && down) {
                // Each row's sum keeps 10 bits less, so that the sum over the
                // rows stays within 32 bits.
                auto row_sum = [&](uint32_t row) {
                    return shifted(
                        sum_along(xs[x], source.width, [&](uint32_t k) { return weighted_at(source, k, row); }), 4);
                };
                target = shifted(sum_along(ys[y], source.height, row_sum), 24);
            } else if (across) {
                target =
                    shifted(sum_along(xs[x], source.width, [&](uint32_t k) { return weighted_at(source, k, y); }), 14);
            } else if (down) {
                target =
                    shifted(sum_along(ys[y], source.height, [&](uint32_t k) { return weighted_at(source, x, k); }), 14);
            } else {
                target = weighted_at(source, x, y);
            }
        }
    return out;
}

void put_dib_header(std::string& dib, uint32_t width, uint32_t height, size_t stride, uint16_t bits = 24,
                    uint32_t colours = 0) {
    append_le32(dib, 40);
    append_le32(dib, width);
    append_le32(dib, height);  // positive: rows from the bottom
    append_le16(dib, 1);
    append_le16(dib, bits);
    append_le32(dib, 0);  // not compressed
    append_le32(dib, uint32_t(stride * height));
    append_le32(dib, 0);
    append_le32(dib, 0);
    append_le32(dib, colours);
    append_le32(dib, 0);
}

void append_ole_string(std::string& out, const char* text) {
    const std::string s(text);
    append_le32(out, uint32_t(s.size() + 1));
    out += s;
    out.push_back('\0');
}

// An RRG card's static OLE object whose picture is that DIB, of width x
// height pixels, placed with its top-left corner at left, top in pixels of
// the system font's 8 x 16 characters; its ID left 0 for the document.
std::string static_dib_object(const std::string& dib, uint32_t width, uint32_t height, int left, int top) {
    std::string out;
    append_le16(out, 1);       // an object follows
    append_le32(out, 0);       // its ID, given by the document
    append_le32(out, 0x0501);  // OLE version
    append_le32(out, 3);       // static
    append_ole_string(out, "DIB");
    append_le32(out, width);
    append_le32(out, height);
    append_le32(out, uint32_t(dib.size()));
    out += dib;
    append_le16(out, 8);  // the system font's character, which places it
    append_le16(out, 16);
    append_le16(out, uint16_t(left));
    append_le16(out, uint16_t(top));
    append_le16(out, uint16_t(left + int(width)));
    append_le16(out, uint16_t(top + int(height)));
    append_le16(out, 2);  // static
    return out;
}

}  // namespace

void card_fitted_size(uint32_t width, uint32_t height, uint32_t* fitted_width, uint32_t* fitted_height) {
    *fitted_width = width, *fitted_height = height;
    if (width == 0 || height == 0 || (width <= uint32_t(MGC_CARD_WIDTH) && height <= uint32_t(MGC_CARD_HEIGHT))) return;
    const uint64_t at_full_height = uint64_t(MGC_CARD_HEIGHT) * width / height;
    if (at_full_height <= uint64_t(MGC_CARD_WIDTH)) {
        *fitted_width = uint32_t(at_full_height), *fitted_height = uint32_t(MGC_CARD_HEIGHT);
    } else {
        *fitted_width = uint32_t(MGC_CARD_WIDTH), *fitted_height = uint32_t(uint64_t(MGC_CARD_WIDTH) * height / width);
    }
    *fitted_width = std::max<uint32_t>(*fitted_width, 1);
    *fitted_height = std::max<uint32_t>(*fitted_height, 1);
}

rgba_image card_fitted_on_white(const rgba_image& source) {
    const uint64_t pixels = uint64_t(source.width) * source.height;
    if (pixels == 0 || pixels > CARD_BITMAP_SOURCE_MAX || source.rgba.size() < pixels * 4) return {};
    uint32_t width = 0, height = 0;
    card_fitted_size(source.width, source.height, &width, &height);
    const std::vector<weighted> pixels_weighted = shrunk(source, width, height);
    rgba_image out;
    out.width = width, out.height = height;
    out.rgba.resize(size_t(width) * height * 4);
    for (size_t k = 0; k < pixels_weighted.size(); ++k) {
        const weighted& w = pixels_weighted[k];
        // What the pixel leaves uncovered shows the card's white.
        out.rgba[k * 4] = uint8_t(w.r + 255 - w.a);
        out.rgba[k * 4 + 1] = uint8_t(w.g + 255 - w.a);
        out.rgba[k * 4 + 2] = uint8_t(w.b + 255 - w.a);
        out.rgba[k * 4 + 3] = 255;
    }
    return out;
}

card_bitmap mgc_bitmap(const rgba_image& source, mono_method method) {
    const rgba_image flat = card_fitted_on_white(source);
    card_bitmap out;
    if (flat.width == 0) return out;
    const uint32_t width = flat.width, height = flat.height;
    out.width = width, out.height = height;
    out.black.assign(size_t(width) * height, 0);
    std::vector<int> grey(size_t(width) * height);
    for (size_t k = 0; k < grey.size(); ++k)
        grey[k] = (flat.rgba[k * 4] * 11 + flat.rgba[k * 4 + 1] * 16 + flat.rgba[k * 4 + 2] * 5) / 32;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = size_t(y) * width + x;
            const bool black = grey[at] < 128;
            out.black[at] = black;
            if (method != mono_method::dithered) continue;
            // The error is spread in sixteenths (7 right, 3 below left, 5
            // below, 1 below right), rounded, the pixel below right taking
            // what rounding left, so that none of it is lost but at the edges.
            const int error = black ? grey[at] : grey[at] - 255;
            const int right = (error * 7 + 8) >> 4, below = (error * 5 + 8) >> 4, below_left = (error * 3 + 8) >> 4;
            const int below_right = error - right - below - below_left;
            if (x + 1 < width) grey[at + 1] += right;
            if (y + 1 < height) {
                const size_t under = at + width;
                grey[under] += below;
                if (x > 0) grey[under - 1] += below_left;
                if (x + 1 < width) grey[under + 1] += below_right;
            }
        }
    return out;
}

std::string mgc_no_picture() { return std::string(2, '\0'); }

std::string mgc_picture_object(const card_bitmap& bitmap, int x, int y) {
    if (x < 0 || y < 0 || x > 0xFFFF || y > 0xFFFF) return {};
    const uint32_t width = bitmap.width, height = bitmap.height;
    if (bitmap.black.size() != size_t(width) * height) return {};
    const size_t stride = size_t((uint64_t(width) + 15) / 16) * 2;
    const uint64_t size = uint64_t(stride) * uint64_t(height);
    if (width > 0xFFFF || height > 0xFFFF || size == 0 || size > std::numeric_limits<uint16_t>::max()) return {};
    std::string out;
    out.reserve(10 + size);
    append_le16(out, uint16_t(size));
    append_le16(out, uint16_t(width));
    append_le16(out, uint16_t(height));
    append_le16(out, uint16_t(x));
    append_le16(out, uint16_t(y));
    for (uint32_t row = 0; row < height; ++row) {
        // The padding is white, as the card under it.
        std::string bits(stride, '\xFF');
        for (uint32_t col = 0; col < width; ++col)
            if (bitmap.black[size_t(row) * width + col])
                bits[col / 8] = char(uint8_t(bits[col / 8]) & ~(0x80 >> (col % 8)));
        out += bits;
    }
    return out;
}

std::string rrg_dib_object(const rgba_image& source) {
    const rgba_image image = card_fitted_on_white(source);
    if (image.width == 0) return {};
    const uint32_t width = image.width, height = image.height;
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    std::string dib;
    put_dib_header(dib, width, height, stride);
    for (uint32_t y = height; y-- > 0;) {
        std::string row(stride, '\0');
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = image.rgba.data() + (size_t(y) * width + x) * 4;
            row[size_t(x) * 3] = char(p[2]);
            row[size_t(x) * 3 + 1] = char(p[1]);
            row[size_t(x) * 3 + 2] = char(p[0]);
        }
        dib += row;
    }
    return static_dib_object(dib, width, height, 0, 0);
}

std::string rrg_object_of_mgc_picture(const std::string& mgc_object) {
    card_picture_place place;
    if (!card_picture_of(cardfile_kind::mgc, reinterpret_cast<const uint8_t*>(mgc_object.data()), mgc_object.size(),
                         &place) ||
        place.width == 0 || place.height == 0)
        return {};
    // The rectangle's 16-bit signed corners must hold the picture's.
    if (place.right > 0x7FFF || place.bottom > 0x7FFF) return {};
    const size_t mgc_stride = (size_t(place.width) + 15) / 16 * 2;
    const size_t stride = (size_t(place.width) + 31) / 32 * 4;
    if (mgc_stride * place.height > place.data_size) return {};
    // The same bits, a set bit white in both: colour 0 black, colour 1 white.
    std::string dib;
    put_dib_header(dib, place.width, place.height, stride, 1, 2);
    append_le32(dib, 0x000000);
    append_le32(dib, 0xFFFFFF);
    for (uint32_t y = place.height; y-- > 0;) {
        std::string row = mgc_object.substr(place.data_offset + size_t(y) * mgc_stride, mgc_stride);
        row.resize(stride, '\xFF');
        dib += row;
    }
    return static_dib_object(dib, place.width, place.height, place.left, place.top);
}

std::string card_picture_object(cardfile_kind kind, const rgba_image& picture) {
    switch (kind) {
    case cardfile_kind::mgc: return mgc_picture_object(mgc_bitmap(picture, mono_method::dithered), 0, 0);
    case cardfile_kind::rrg: return rrg_dib_object(picture);
    case cardfile_kind::dko: break;
    }
    return {};
}
