// What the drawing of a picture asks of a painter, without Qt: the card
// store's metafile reader draws through it, and the toolkit paints it with
// Qt into an image of a bounded size. Coordinates are the image's pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct canvas_point {
    double x = 0, y = 0;
};

struct canvas_pen {
    enum class style : uint8_t { solid, dash, dot, none } line = style::solid;
    uint32_t colour = 0xFF000000;  // 0xAARRGGBB
    double width = 1;
};

struct canvas_brush {
    enum class style : uint8_t { solid, none, hatched } fill = style::solid;
    uint32_t colour = 0xFFFFFFFF;
};

// RGBA pixels, rows from the top, for drawing into a rectangle.
struct canvas_pixels {
    const uint8_t* rgba = nullptr;
    uint32_t width = 0, height = 0;
};

class picture_canvas {
public:
    // What follows is drawn with these until they are set again; at first
    // a black pen one pixel wide and a white brush.
    virtual void set_pen(const canvas_pen& pen) = 0;
    virtual void set_brush(const canvas_brush& brush) = 0;
    virtual void line(canvas_point from, canvas_point to) = 0;
    // Shapes inside the box of two opposite corners.
    virtual void rectangle(canvas_point corner, canvas_point opposite) = 0;
    virtual void ellipse(canvas_point corner, canvas_point opposite) = 0;
    virtual void rounded_rectangle(canvas_point corner, canvas_point opposite, double radius_x, double radius_y) = 0;
    virtual void polygon(const std::vector<canvas_point>& points) = 0;
    virtual void polyline(const std::vector<canvas_point>& points) = 0;
    // Several polygons as one shape, filled where an odd number of them lie.
    virtual void polygons(const std::vector<std::vector<canvas_point>>& shapes) = 0;
    // Text whose top left is at, letters pixel_height high, each byte a
    // Latin-1 character.
    virtual void text(canvas_point at, const std::string& latin1, double pixel_height, uint32_t colour) = 0;
    // The part of pixels from source_x, source_y, source_width x
    // source_height, stretched into the box of two opposite corners.
    virtual void pixels(canvas_point corner, canvas_point opposite, const canvas_pixels& pixels, uint32_t source_x,
                        uint32_t source_y, uint32_t source_width, uint32_t source_height) = 0;

protected:
    ~picture_canvas() = default;
};

// The largest side of an image that draw_picture makes.
constexpr uint32_t PICTURE_CANVAS_MAX_SIDE = 1024;

// Runs draw on a canvas over a transparent image of width x height pixels
// (each side cut to PICTURE_CANVAS_MAX_SIDE) and gives the image's pixels,
// RGBA, rows from the top, not premultiplied. False when the image cannot be
// made. Text takes the fonts of a GUI application, which a program without
// one is given on Qt's offscreen platform; beside a non-GUI Qt application,
// text is left out.
bool draw_picture(uint32_t width, uint32_t height, const std::function<void(picture_canvas&)>& draw,
                  std::vector<uint8_t>* rgba);
