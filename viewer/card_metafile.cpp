// Records of a Windows metafile, each: u32 size in 16-bit words (the 6 bytes
// of size and function included), u16 function, then its parameters, most of
// them 16-bit and given last first. The header before the records is 18
// bytes: type, header size in words (9), version, u32 size in words, the
// number of objects, u32 largest record, u16 unused.
#include "viewer/card_metafile.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <vector>

#include "bytes/little_endian.h"
#include "cards/card_pixels.h"
#include "viewer/card_picture.h"

namespace {

constexpr size_t PICT_HEADER = 8;
constexpr size_t WMF_HEADER = 18;
constexpr size_t RECORD_HEADER = 6;
constexpr int MAX_SIDE = 1024;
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

QColor colour_ref(uint32_t c) { return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)); }

struct object {
    enum kind_t { none, a_pen, a_brush, a_font, other } kind = none;
    QPen pen;
    QBrush brush;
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

class player {
public:
    player(QPainter& p, QSize drawn) : painter_(p), drawn_(drawn) {}

    void play(const std::string& b, size_t at, size_t end) {
        if (end - at < WMF_HEADER) return;
        const size_t objects = std::min<size_t>(le16(b.data() + at + 10), MAX_OBJECTS);
        objects_.assign(objects, object());
        size_t pos = at + le16(b.data() + at + 2) * size_t(2);
        if (pos < at + WMF_HEADER) pos = at + WMF_HEADER;
        while (pos + RECORD_HEADER <= end) {
            const uint64_t words = le32(b.data() + pos);
            const uint16_t function = le16(b.data() + pos + 4);
            if (function == META_EOF) return;
            if (words < 3 || words * 2 > end - pos) return;
            record r{b, pos + RECORD_HEADER, size_t(words * 2 - RECORD_HEADER)};
            one(function, r);
            pos += size_t(words * 2);
        }
    }

private:
    QPointF map(int x, int y) const {
        const double ex = ext_.width() != 0 ? ext_.width() : drawn_.width();
        const double ey = ext_.height() != 0 ? ext_.height() : drawn_.height();
        return QPointF((x - org_.x()) * drawn_.width() / ex, (y - org_.y()) * drawn_.height() / ey);
    }
    QRectF rect(int left, int top, int right, int bottom) const {
        return QRectF(map(left, top), map(right, bottom)).normalized();
    }
    double scale_y() const { return ext_.height() != 0 ? drawn_.height() / double(std::abs(ext_.height())) : 1; }

    int add(object o) {
        for (size_t k = 0; k < objects_.size(); ++k)
            if (objects_[k].kind == object::none) {
                objects_[k] = std::move(o);
                return int(k);
            }
        return -1;
    }

    QPolygonF points(record& r, size_t first, size_t count) {
        QPolygonF polygon;
        if (2 * (first + 2 * count) > r.size) {
            r.ok = false;
            return polygon;
        }
        polygon.reserve(qsizetype(count));
        for (size_t k = 0; k < count; ++k) polygon << map(r.s16(first + 2 * k), r.s16(first + 2 * k + 1));
        return polygon;
    }

    // A DIB in a record, from word `first`, drawn into the destination.
    void dib(record& r, size_t first, QRectF destination, QRect source) {
        if (2 * first >= r.size) return;
        const QImage image = decode_dib(r.bytes, r.at + 2 * first, r.size - 2 * first);
        if (image.isNull()) return;
        // The source rectangle counts from the DIB's top left here.
        QRect from = source.isValid() ? source.intersected(image.rect()) : image.rect();
        if (from.isEmpty()) from = image.rect();
        painter_.drawImage(destination, image, from);
    }

    void one(uint16_t function, record& r) {
        switch (function) {
        case META_SETWINDOWORG: org_ = QPoint(r.s16(1), r.s16(0)); break;
        case META_SETWINDOWEXT: ext_ = QSize(r.s16(1), r.s16(0)); break;
        case META_SETTEXTCOLOR: text_colour_ = colour_ref(r.u32(0)); break;
        case META_SETBKCOLOR:
        case META_SETBKMODE: break;
        case META_MOVETO: at_ = map(r.s16(1), r.s16(0)); break;
        case META_LINETO: {
            const QPointF to = map(r.s16(1), r.s16(0));
            if (r.ok) painter_.drawLine(at_, to);
            at_ = to;
            break;
        }
        case META_CREATEPENINDIRECT: {
            object o;
            o.kind = object::a_pen;
            const int style = r.u16(0) & 0x0F;
            const double width = std::max(1.0, r.s16(1) * scale_y());
            o.pen = style == 5 ? QPen(Qt::NoPen) : QPen(colour_ref(r.u32(3)), std::min(width, double(MAX_SIDE)));
            if (style == 1) o.pen.setStyle(Qt::DashLine);
            if (style == 2) o.pen.setStyle(Qt::DotLine);
            if (r.ok) add(o);
            break;
        }
        case META_CREATEBRUSHINDIRECT: {
            object o;
            o.kind = object::a_brush;
            const int style = r.u16(0);
            o.brush = style == 1 ? QBrush(Qt::NoBrush) : QBrush(colour_ref(r.u32(1)));
            if (style == 2) o.brush.setStyle(Qt::BDiagPattern);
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
            object o;
            o.kind = function == META_DIBCREATEPATTERNBRUSH || function == META_CREATEPATTERNBRUSH ? object::a_brush
                                                                                                   : object::other;
            o.brush = QBrush(Qt::gray);
            add(o);
            break;
        }
        case META_SELECTOBJECT: {
            const size_t k = r.u16(0);
            if (!r.ok || k >= objects_.size()) break;
            const object& o = objects_[k];
            if (o.kind == object::a_pen) painter_.setPen(o.pen);
            if (o.kind == object::a_brush) painter_.setBrush(o.brush);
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
            const QRectF box = rect(r.s16(o + 3), r.s16(o + 2), r.s16(o + 1), r.s16(o + 0));
            if (!r.ok) break;
            if (function == META_RECTANGLE)
                painter_.drawRect(box);
            else if (function == META_ELLIPSE)
                painter_.drawEllipse(box);
            else
                painter_.drawRoundedRect(
                    box, std::abs(r.s16(1)) * drawn_.width() / 2.0 / std::max(1, std::abs(ext_.width())),
                    std::abs(r.s16(0)) * scale_y() / 2);
            break;
        }
        case META_POLYGON:
        case META_POLYLINE: {
            const QPolygonF polygon = points(r, 1, r.u16(0));
            if (!r.ok) break;
            if (function == META_POLYGON)
                painter_.drawPolygon(polygon);
            else
                painter_.drawPolyline(polygon);
            break;
        }
        case META_POLYPOLYGON: {
            const size_t count = r.u16(0);
            if (1 + count > r.size / 2) break;
            size_t first = 1 + count;
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            for (size_t k = 0; k < count && r.ok; ++k) {
                const size_t n = r.u16(1 + k);
                const QPolygonF polygon = points(r, first, n);
                if (!r.ok) break;
                path.addPolygon(polygon);
                path.closeSubpath();
                first += 2 * n;
            }
            if (r.ok) painter_.drawPath(path);
            break;
        }
        case META_TEXTOUT: {
            const size_t count = r.u16(0);
            const size_t words = (count + 1) / 2;
            if (2 * (1 + words + 2) > r.size) break;
            const std::string text = r.bytes.substr(r.at + 2, count);
            text_at(r.s16(1 + words + 1), r.s16(1 + words), text);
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
        case META_STRETCHDIB: {
            // After the raster operation, the colour use comes first here.
            const QRectF to =
                QRectF(map(r.s16(10), r.s16(9)), map(r.s16(10) + r.s16(8), r.s16(9) + r.s16(7))).normalized();
            const QRect from(r.s16(6), r.s16(5), r.s16(4), r.s16(3));
            if (r.ok) dib(r, 11, to, from);
            break;
        }
        case META_DIBSTRETCHBLT: {
            const QRectF to =
                QRectF(map(r.s16(9), r.s16(8)), map(r.s16(9) + r.s16(7), r.s16(8) + r.s16(6))).normalized();
            const QRect from(r.s16(5), r.s16(4), r.s16(3), r.s16(2));
            if (r.ok) dib(r, 10, to, from);
            break;
        }
        case META_DIBBITBLT: {
            const QRectF to =
                QRectF(map(r.s16(7), r.s16(6)), map(r.s16(7) + r.s16(5), r.s16(6) + r.s16(4))).normalized();
            const QRect from(r.s16(3), r.s16(2), r.s16(5), r.s16(4));
            if (r.ok) dib(r, 8, to, from);
            break;
        }
        case META_SETDIBTODEV: {
            const QRectF to =
                QRectF(map(r.s16(8), r.s16(7)), map(r.s16(8) + r.s16(6), r.s16(7) + r.s16(5))).normalized();
            if (r.ok) dib(r, 9, to, QRect());
            break;
        }
        default:
            // Not drawn here: stepped over by its size.
            break;
        }
    }

    void text_at(int x, int y, const std::string& bytes) {
        QString text;
        for (char c : bytes) text.append(QChar(char16_t(static_cast<unsigned char>(c))));
        QFont font = painter_.font();
        font.setPixelSize(std::clamp(int(font_height_ * scale_y()), 1, MAX_SIDE));
        painter_.save();
        painter_.setFont(font);
        painter_.setPen(text_colour_);
        const QFontMetricsF m(font);
        painter_.drawText(map(x, y) + QPointF(0, m.ascent()), text);
        painter_.restore();
    }

    QPainter& painter_;
    QSize drawn_;
    QPoint org_;
    QSize ext_;
    QPointF at_;
    QColor text_colour_ = Qt::black;
    int font_height_ = 12;
    std::vector<object> objects_;
};

}  // namespace

QImage draw_metafile_picture(const std::string& bytes, size_t at, size_t size, QSize drawn) {
    if (at > bytes.size() || size > bytes.size() - at || size < PICT_HEADER + WMF_HEADER) return QImage();
    const size_t start = at + PICT_HEADER;
    const uint16_t type = le16(bytes.data() + start);
    if (type != 1 && type != 2) return QImage();
    drawn = drawn.boundedTo(QSize(MAX_SIDE, MAX_SIDE)).expandedTo(QSize(1, 1));
    QImage image(drawn, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black));
    painter.setBrush(QBrush(Qt::white));
    player(painter, drawn).play(bytes, start, at + size);
    painter.end();
    return image;
}

QImage decode_dib(const std::string& bytes, size_t at, size_t size) {
    rgba_image pixels;
    if (!dib_pixels(bytes, at, size, &pixels, MAX_SIDE)) return QImage();
    return image_of_pixels(pixels, qRgb(0, 0, 0));
}
