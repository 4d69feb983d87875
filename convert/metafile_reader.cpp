// Records of a Windows metafile, each: u32 size in 16-bit words (the 6 bytes
// of size and function included), u16 function, then its parameters, most of
// them 16-bit and given last first. The header before the records is 18
// bytes: type, header size in words (9), version, u32 size in words, the
// number of objects, u32 largest record, u16 unused.
#include "convert/metafile_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bytes/little_endian.h"
#include "cards/card_pixels.h"

namespace {

constexpr size_t PICT_HEADER = 8;
constexpr size_t WMF_HEADER = 18;
constexpr size_t RECORD_HEADER = 6;
constexpr double MAX_SIDE = PICTURE_CANVAS_MAX_SIDE;
// A metafile names at most this many objects at once; a header that claims
// more is cut to it, so that the table's size does not come from the file.
constexpr size_t MAX_OBJECTS = 4096;

enum : uint16_t {
    META_EOF = 0x0000,
    META_SETBKMODE = 0x0102,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_SELECTOBJECT = 0x012D,
    META_DELETEOBJECT = 0x01F0,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_ROUNDRECT = 0x061C,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_POLYPOLYGON = 0x0538,
    META_TEXTOUT = 0x0521,
    META_EXTTEXTOUT = 0x0A32,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEPALETTE = 0x00F7,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_CREATEREGION = 0x06FF,
    META_DIBBITBLT = 0x0940,
    META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
    META_SETDIBTODEV = 0x0D33,
};

// A COLORREF (0x00BBGGRR) as an opaque 0xAARRGGBB.
uint32_t colour_ref(uint32_t c) { return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

struct object {
    enum kind_t { none, a_pen, a_brush, a_font, other } kind = none;
    canvas_pen pen;
    canvas_brush brush;
    int font_height = 0;
};

// One record's parameters, every read checked against the record.
struct record {
    const std::string& bytes;
    size_t at, size;  // of the parameters
    bool ok = true;
    uint16_t u16(size_t k) {
        if (2 * k + 2 > size) {
            ok = false;
            return 0;
        }
        return le16(bytes.data() + at + 2 * k);
    }
    int s16(size_t k) { return int16_t(u16(k)); }
    uint32_t u32(size_t k) { return uint32_t(u16(k)) | uint32_t(u16(k + 1)) << 16; }
};

// Steps through the records from at to end, giving each with its function
// to one, until the end record, a record that runs past end, or one returns
// false.
template <typename each>
void for_each_record(const std::string& b, size_t at, size_t end, each one) {
    if (end - at < WMF_HEADER) return;
    size_t pos = at + le16(b.data() + at + 2) * size_t(2);
    if (pos < at + WMF_HEADER) pos = at + WMF_HEADER;
    while (pos <= end && end - pos >= RECORD_HEADER) {
        const uint64_t words = le32(b.data() + pos);
        const uint16_t function = le16(b.data() + pos + 4);
        if (function == META_EOF) return;
        if (words < 3 || words * 2 > end - pos) return;
        record r{b, pos + RECORD_HEADER, size_t(words * 2 - RECORD_HEADER)};
        if (!one(function, r)) return;
        pos += size_t(words * 2);
    }
}

// The METAFILEPICT's metafile, when it is one: its start within bytes.
bool metafile_start(const std::string& bytes, size_t at, size_t size, size_t* start) {
    if (at > bytes.size() || size > bytes.size() - at || size < PICT_HEADER + WMF_HEADER) return false;
    *start = at + PICT_HEADER;
    const uint16_t type = le16(bytes.data() + *start);
    return type == 1 || type == 2;
}

class player {
public:
    player(picture_canvas& canvas, double width, double height) : canvas_(canvas), width_(width), height_(height) {}

    void play(const std::string& b, size_t at, size_t end) {
        if (end - at < WMF_HEADER) return;
        objects_.assign(std::min<size_t>(le16(b.data() + at + 10), MAX_OBJECTS), object());
        for_each_record(b, at, end, [this](uint16_t function, record& r) {
            one(function, r);
            return true;
        });
    }

private:
    canvas_point map(int x, int y) const {
        const double ex = ext_w_ != 0 ? ext_w_ : width_;
        const double ey = ext_h_ != 0 ? ext_h_ : height_;
        return {(x - org_x_) * width_ / ex, (y - org_y_) * height_ / ey};
    }
    double scale_y() const { return ext_h_ != 0 ? height_ / std::abs(ext_h_) : 1; }

    void add(object o) {
        for (object& slot : objects_)
            if (slot.kind == object::none) {
                slot = o;
                return;
            }
    }

    std::vector<canvas_point> points(record& r, size_t first, size_t count) {
        std::vector<canvas_point> polygon;
        if (2 * (first + 2 * count) > r.size) {
            r.ok = false;
            return polygon;
        }
        polygon.reserve(count);
        for (size_t k = 0; k < count; ++k) polygon.push_back(map(r.s16(first + 2 * k), r.s16(first + 2 * k + 1)));
        return polygon;
    }

    // A DIB in a record, from word `first`, drawn into the box of a and b;
    // the source rectangle counts from the DIB's top left, and one that
    // leaves the DIB is cut to it (or, when nothing is left, the whole DIB).
    void dib(record& r, size_t first, canvas_point a, canvas_point b, int sx, int sy, int sw, int sh) {
        if (2 * first >= r.size) return;
        rgba_image image;
        if (!dib_pixels(r.bytes, r.at + 2 * first, r.size - 2 * first, &image, PICTURE_CANVAS_MAX_SIDE)) return;
        const int64_t w = image.width, h = image.height;
        int64_t left = 0, top = 0, right = w, bottom = h;
        if (sw > 0 && sh > 0) {
            left = std::max<int64_t>(sx, 0), top = std::max<int64_t>(sy, 0);
            right = std::min<int64_t>(int64_t(sx) + sw, w), bottom = std::min<int64_t>(int64_t(sy) + sh, h);
            if (left >= right || top >= bottom) left = 0, top = 0, right = w, bottom = h;
        }
        canvas_.pixels(a, b, canvas_pixels{image.rgba.data(), image.width, image.height}, uint32_t(left), uint32_t(top),
                       uint32_t(right - left), uint32_t(bottom - top));
    }

    // How a bitmap record gives the part of its DIB that it draws: a
    // rectangle of its own, one at the destination's size, or none.
    enum class source { own, destination_size, whole };

    // A bitmap record whose destination's x is word `x` (then its y, width
    // and height, the source's x and y, and its width and height where it
    // has its own), and whose DIB follows that word.
    void dib_record(record& r, size_t x, source from) {
        const int left = r.s16(x), top = r.s16(x - 1), width = r.s16(x - 2), height = r.s16(x - 3);
        const canvas_point a = map(left, top), b = map(left + width, top + height);
        int sx = 0, sy = 0, sw = 0, sh = 0;
        if (from != source::whole) sx = r.s16(x - 4), sy = r.s16(x - 5);
        if (from == source::own) sw = r.s16(x - 6), sh = r.s16(x - 7);
        if (from == source::destination_size) sw = width, sh = height;
        if (r.ok) dib(r, x + 1, a, b, sx, sy, sw, sh);
    }

    void one(uint16_t function, record& r) {
        switch (function) {
        case META_SETWINDOWORG: org_x_ = r.s16(1), org_y_ = r.s16(0); break;
        case META_SETWINDOWEXT: ext_w_ = r.s16(1), ext_h_ = r.s16(0); break;
        case META_SETTEXTCOLOR: text_colour_ = colour_ref(r.u32(0)); break;
        case META_SETBKCOLOR:
        case META_SETBKMODE: break;
        case META_MOVETO: at_ = map(r.s16(1), r.s16(0)); break;
        case META_LINETO: {
            const canvas_point to = map(r.s16(1), r.s16(0));
            if (r.ok) canvas_.line(at_, to);
            at_ = to;
            break;
        }
        case META_CREATEPENINDIRECT: {
            object o;
            o.kind = object::a_pen;
            const int style = r.u16(0) & 0x0F;
            o.pen.line = style == 5   ? canvas_pen::style::none
                         : style == 1 ? canvas_pen::style::dash
                         : style == 2 ? canvas_pen::style::dot
                                      : canvas_pen::style::solid;
            o.pen.width = std::min(std::max(1.0, r.s16(1) * scale_y()), MAX_SIDE);
            o.pen.colour = colour_ref(r.u32(3));
            if (r.ok) add(o);
            break;
        }
        case META_CREATEBRUSHINDIRECT: {
            object o;
            o.kind = object::a_brush;
            const int style = r.u16(0);
            o.brush.fill = style == 1   ? canvas_brush::style::none
                           : style == 2 ? canvas_brush::style::hatched
                                        : canvas_brush::style::solid;
            o.brush.colour = colour_ref(r.u32(1));
            if (r.ok) add(o);
            break;
        }
        case META_CREATEFONTINDIRECT: {
            object o;
            o.kind = object::a_font;
            o.font_height = std::abs(r.s16(0));
            if (r.ok) add(o);
            break;
        }
        case META_CREATEPALETTE:
        case META_CREATEPATTERNBRUSH:
        case META_DIBCREATEPATTERNBRUSH:
        case META_CREATEREGION: {
            // Held only so that the object numbers stay right; a pattern
            // brush paints grey.
            object o;
            o.kind = function == META_DIBCREATEPATTERNBRUSH || function == META_CREATEPATTERNBRUSH ? object::a_brush
                                                                                                   : object::other;
            o.brush.colour = 0xFFA0A0A4;
            add(o);
            break;
        }
        case META_SELECTOBJECT: {
            const size_t k = r.u16(0);
            if (!r.ok || k >= objects_.size()) break;
            const object& o = objects_[k];
            if (o.kind == object::a_pen) canvas_.set_pen(o.pen);
            if (o.kind == object::a_brush) canvas_.set_brush(o.brush);
            if (o.kind == object::a_font) font_height_ = o.font_height;
            break;
        }
        case META_DELETEOBJECT: {
            const size_t k = r.u16(0);
            if (r.ok && k < objects_.size()) objects_[k] = object();
            break;
        }
        case META_RECTANGLE:
        case META_ELLIPSE:
        case META_ROUNDRECT: {
            const size_t o = function == META_ROUNDRECT ? 2 : 0;
            const canvas_point a = map(r.s16(o + 3), r.s16(o + 2)), b = map(r.s16(o + 1), r.s16(o + 0));
            if (!r.ok) break;
            if (function == META_RECTANGLE)
                canvas_.rectangle(a, b);
            else if (function == META_ELLIPSE)
                canvas_.ellipse(a, b);
            else
                canvas_.rounded_rectangle(a, b, std::abs(r.s16(1)) * width_ / 2.0 / std::max(1, std::abs(ext_w_)),
                                          std::abs(r.s16(0)) * scale_y() / 2);
            break;
        }
        case META_POLYGON:
        case META_POLYLINE: {
            const std::vector<canvas_point> polygon = points(r, 1, r.u16(0));
            if (!r.ok) break;
            if (function == META_POLYGON)
                canvas_.polygon(polygon);
            else
                canvas_.polyline(polygon);
            break;
        }
        case META_POLYPOLYGON: {
            const size_t count = r.u16(0);
            if (1 + count > r.size / 2) break;
            size_t first = 1 + count;
            std::vector<std::vector<canvas_point>> shapes;
            for (size_t k = 0; k < count && r.ok; ++k) {
                const size_t n = r.u16(1 + k);
                std::vector<canvas_point> polygon = points(r, first, n);
                if (!r.ok) break;
                shapes.push_back(std::move(polygon));
                first += 2 * n;
            }
            if (r.ok) canvas_.polygons(shapes);
            break;
        }
        case META_TEXTOUT: {
            const size_t count = r.u16(0);
            const size_t words = (count + 1) / 2;
            if (2 * (1 + words + 2) > r.size) break;
            text_at(r.s16(1 + words + 1), r.s16(1 + words), r.bytes.substr(r.at + 2, count));
            break;
        }
        case META_EXTTEXTOUT: {
            const int y = r.s16(0), x = r.s16(1);
            const size_t count = r.u16(2);
            const uint16_t options = r.u16(3);
            const size_t from = 4 + ((options & 0x0006) ? 4 : 0);
            if (!r.ok || 2 * from + count > r.size) break;
            text_at(x, y, r.bytes.substr(r.at + 2 * from, count));
            break;
        }
        // After the raster operation, StretchDIBits gives the colour use
        // first; then each gives its destination, last first.
        case META_STRETCHDIB: dib_record(r, 10, source::own); break;
        case META_DIBSTRETCHBLT: dib_record(r, 9, source::own); break;
        case META_DIBBITBLT: dib_record(r, 7, source::destination_size); break;
        case META_SETDIBTODEV: dib_record(r, 8, source::whole); break;
        default:
            // Not drawn here: stepped over by its size.
            break;
        }
    }

    void text_at(int x, int y, const std::string& latin1) {
        canvas_.text(map(x, y), latin1, font_height_ * scale_y(), text_colour_);
    }

    picture_canvas& canvas_;
    double width_, height_;
    int org_x_ = 0, org_y_ = 0, ext_w_ = 0, ext_h_ = 0;
    canvas_point at_;
    uint32_t text_colour_ = 0xFF000000;
    int font_height_ = 12;
    std::vector<object> objects_;
};

}  // namespace

bool play_metafile_picture(const std::string& bytes, size_t at, size_t size, uint32_t width, uint32_t height,
                           picture_canvas& canvas) {
    size_t start = 0;
    if (!metafile_start(bytes, at, size, &start)) return false;
    player(canvas, std::max<uint32_t>(width, 1), std::max<uint32_t>(height, 1)).play(bytes, start, at + size);
    return true;
}

bool metafile_picture_size(const std::string& bytes, size_t at, size_t size, uint32_t max_side, uint32_t* width,
                           uint32_t* height) {
    size_t start = 0;
    if (!metafile_start(bytes, at, size, &start) || max_side == 0) return false;
    double w = 0, h = 0;
    for_each_record(bytes, start, at + size, [&](uint16_t function, record& r) {
        if (function != META_SETWINDOWEXT) return true;
        w = std::abs(r.s16(1)), h = std::abs(r.s16(0));
        if (!r.ok) w = h = 0;
        return false;
    });
    if (w == 0 || h == 0) {
        // HIMETRIC: 2,540 to the inch.
        w = std::abs(int16_t(le16(bytes.data() + at + 2))) * 96.0 / 2540;
        h = std::abs(int16_t(le16(bytes.data() + at + 4))) * 96.0 / 2540;
    }
    if (w < 1 || h < 1) return false;
    const double scale = std::min(1.0, max_side / std::max(w, h));
    *width = uint32_t(std::clamp(std::lround(w * scale), 1L, long(max_side)));
    *height = uint32_t(std::clamp(std::lround(h * scale), 1L, long(max_side)));
    return true;
}
