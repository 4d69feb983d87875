#include "toolkit/picture_canvas.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <memory>

namespace {

QColor colour_of(uint32_t argb) { return QColor::fromRgba(argb); }
QPointF point_of(canvas_point p) { return QPointF(p.x, p.y); }
QRectF box_of(canvas_point a, canvas_point b) { return QRectF(point_of(a), point_of(b)).normalized(); }
QPolygonF polygon_of(const std::vector<canvas_point>& points) {
    QPolygonF polygon;
    polygon.reserve(qsizetype(points.size()));
    for (canvas_point p : points) polygon << point_of(p);
    return polygon;
}

// Whether Qt can load its offscreen platform: without the plugin a GUI
// application ends the program where it starts, and a drawing without text
// is better than no picture and no program.
bool offscreen_platform_present() {
    QStringList folders = QCoreApplication::libraryPaths();
    const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!own.isEmpty()) folders.prepend(own + "/..");
    for (const QString& folder : folders)
        if (QFileInfo::exists(folder + "/platforms/libqoffscreen.so")) return true;
    return false;
}

// Fonts come from the platform of a GUI application. A program without any
// Qt application (the command line) is given one on the offscreen platform
// for the rest of its run; beside a non-GUI application, or where that
// platform is not installed, there are no fonts.
bool have_fonts() {
    if (QCoreApplication::instance() == nullptr && offscreen_platform_present()) {
        static int argc = 3;
        static char name[] = "tavrin", option[] = "-platform", platform[] = "offscreen";
        static char* argv[] = {name, option, platform, nullptr};
        static const std::unique_ptr<QGuiApplication> application = std::make_unique<QGuiApplication>(argc, argv);
    }
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

class painter_canvas final : public picture_canvas {
public:
    painter_canvas(QPainter& painter, bool fonts) : painter_(painter), fonts_(fonts) {}

    void set_pen(const canvas_pen& pen) override {
        if (pen.line == canvas_pen::style::none) {
            painter_.setPen(Qt::NoPen);
            return;
        }
        QPen p(colour_of(pen.colour), pen.width);
        if (pen.line == canvas_pen::style::dash) p.setStyle(Qt::DashLine);
        if (pen.line == canvas_pen::style::dot) p.setStyle(Qt::DotLine);
        painter_.setPen(p);
    }
    void set_brush(const canvas_brush& brush) override {
        switch (brush.fill) {
        case canvas_brush::style::none: painter_.setBrush(Qt::NoBrush); break;
        case canvas_brush::style::solid: painter_.setBrush(QBrush(colour_of(brush.colour))); break;
        case canvas_brush::style::hatched: painter_.setBrush(QBrush(colour_of(brush.colour), Qt::BDiagPattern)); break;
        }
    }
    void line(canvas_point from, canvas_point to) override { painter_.drawLine(point_of(from), point_of(to)); }
    void rectangle(canvas_point a, canvas_point b) override { painter_.drawRect(box_of(a, b)); }
    void ellipse(canvas_point a, canvas_point b) override { painter_.drawEllipse(box_of(a, b)); }
    void rounded_rectangle(canvas_point a, canvas_point b, double rx, double ry) override {
        painter_.drawRoundedRect(box_of(a, b), rx, ry);
    }
    void polygon(const std::vector<canvas_point>& points) override { painter_.drawPolygon(polygon_of(points)); }
    void polyline(const std::vector<canvas_point>& points) override { painter_.drawPolyline(polygon_of(points)); }
    void polygons(const std::vector<std::vector<canvas_point>>& shapes) override {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const auto& shape : shapes) {
            path.addPolygon(polygon_of(shape));
            path.closeSubpath();
        }
        painter_.drawPath(path);
    }
    void text(canvas_point at, const std::string& latin1, double pixel_height, uint32_t colour) override {
        if (!fonts_) return;
        const QString text = QString::fromLatin1(latin1.data(), qsizetype(latin1.size()));
        QFont font = painter_.font();
        font.setPixelSize(std::clamp(int(pixel_height), 1, int(PICTURE_CANVAS_MAX_SIDE)));
        painter_.save();
        painter_.setFont(font);
        painter_.setPen(colour_of(colour));
        const QFontMetricsF m(font);
        painter_.drawText(point_of(at) + QPointF(0, m.ascent()), text);
        painter_.restore();
    }
    void pixels(canvas_point a, canvas_point b, const canvas_pixels& pixels, uint32_t sx, uint32_t sy, uint32_t sw,
                uint32_t sh) override {
        if (pixels.rgba == nullptr || pixels.width == 0 || pixels.height == 0) return;
        const QImage image(pixels.rgba, int(pixels.width), int(pixels.height), int(pixels.width * 4),
                           QImage::Format_RGBA8888);
        painter_.drawImage(box_of(a, b), image, QRectF(sx, sy, sw, sh));
    }

private:
    QPainter& painter_;
    bool fonts_;
};

}  // namespace

bool draw_picture(uint32_t width, uint32_t height, const std::function<void(picture_canvas&)>& draw,
                  std::vector<uint8_t>* rgba) {
    width = std::clamp<uint32_t>(width, 1, PICTURE_CANVAS_MAX_SIDE);
    height = std::clamp<uint32_t>(height, 1, PICTURE_CANVAS_MAX_SIDE);
    const bool fonts = have_fonts();
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return false;
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black));
        painter.setBrush(QBrush(Qt::white));
        painter_canvas canvas(painter, fonts);
        draw(canvas);
    }
    const QImage out = image.convertToFormat(QImage::Format_RGBA8888);
    rgba->resize(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        std::copy_n(out.constScanLine(int(y)), size_t(width) * 4, rgba->data() + size_t(y) * width * 4);
    return true;
}
