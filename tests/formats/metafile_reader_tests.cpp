// The metafile reader without a painter: what it asks of a canvas that
// records the calls, and the size it draws a metafile at on its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bytes/little_endian.h"
#include "convert/metafile_reader.h"

namespace {

// The size field counts 16-bit words and includes itself (two words) and the function (one), hence
// the 3: record(0x020B, {0, 0}) claims 5 words, which is 10 bytes. The words go out in file order,
// which for these records is last argument first, so a point is given as y, x.
std::string record(uint16_t function, const std::vector<uint16_t>& words) {
    std::string r;
    append_le32(r, uint32_t(3 + words.size()));
    append_le16(r, function);
    for (uint16_t w : words) append_le16(r, w);
    return r;
}

// A METAFILEPICT of those extents (hundredths of a millimetre) around a
// metafile of those records.
std::string metafile_picture(int16_t x_extent, int16_t y_extent, const std::string& records) {
    std::string out;
    // The first four words are the METAFILEPICT: mapping mode 8, the two extents and a zero
    // handle. The metafile's own 18-byte header starts at the fifth.
    for (uint16_t w :
         {uint16_t(8), uint16_t(x_extent), uint16_t(y_extent), uint16_t(0), uint16_t(1), uint16_t(9), uint16_t(0x300)})
        append_le16(out, w);
    // The size is in words and counts the header too: two records of 10 bytes give (18 + 20) / 2 =
    // 19.
    append_le32(out, uint32_t((18 + records.size()) / 2));
    append_le16(out, 4);
    append_le32(out, 16);
    append_le16(out, 0);
    return out + records;
}

// Turns each call into one string, so a test can compare a whole drawing, order included, with a
// list. Arguments that are not written into the string, such as the corner doubles of a rounded
// rectangle, can differ without failing a test.
struct recording_canvas final : picture_canvas {
    std::vector<std::string> calls;
    // The cast cuts toward zero, so 49.9 would read as 49 and fail against an expected 50.
    static std::string at(canvas_point p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
    void set_pen(const canvas_pen& pen) override { calls.push_back("pen " + std::to_string(pen.colour)); }
    void set_brush(const canvas_brush& brush) override { calls.push_back("brush " + std::to_string(brush.colour)); }
    void line(canvas_point a, canvas_point b) override { calls.push_back("line " + at(a) + " " + at(b)); }
    void rectangle(canvas_point a, canvas_point b) override { calls.push_back("rectangle " + at(a) + " " + at(b)); }
    void ellipse(canvas_point a, canvas_point b) override { calls.push_back("ellipse " + at(a) + " " + at(b)); }
    void rounded_rectangle(canvas_point a, canvas_point b, double, double) override {
        calls.push_back("rounded " + at(a) + " " + at(b));
    }
    void polygon(const std::vector<canvas_point>& p) override {
        calls.push_back("polygon " + std::to_string(p.size()));
    }
    void polyline(const std::vector<canvas_point>& p) override {
        calls.push_back("polyline " + std::to_string(p.size()));
    }
    void polygons(const std::vector<std::vector<canvas_point>>& s) override {
        calls.push_back("polygons " + std::to_string(s.size()));
    }
    void text(canvas_point a, const std::string& latin1, double, uint32_t) override {
        calls.push_back("text " + at(a) + " " + latin1);
    }
    void pixels(canvas_point a, canvas_point b, const canvas_pixels& p, uint32_t, uint32_t, uint32_t,
                uint32_t) override {
        calls.push_back("pixels " + at(a) + " " + at(b) + " " + std::to_string(p.width) + "x" +
                        std::to_string(p.height));
    }
};

// A window of 200 x 100 units drawn into 100 x 50 pixels: each shape mapped
// there; an unknown record stepped over; a record that claims more than the
// data ends the drawing, and a polygon whose points run past its record is
// not drawn.
TEST(metafile_reader, draws_each_record_mapped_into_the_picture) {
    // The window extent is y 100, x 200, so both axes halve: the rectangle's words are bottom 50,
    // right 100, top 10, left 20 and come out as 10,5 50,25. The brush colour 0x00FF has red in
    // its low byte and reaches the canvas as 0xFFFF0000, alpha first. 0x6948 is "Hi", low byte
    // first.
    const std::string records =
        record(0x020B, {0, 0}) + record(0x020C, {100, 200}) + record(0x02FC, {0, 0x00FF, 0, 0}) + record(0x012D, {0}) +
        record(0x041B, {50, 100, 10, 20}) + record(0x7777, {1, 2, 3}) + record(0x0214, {0, 0}) +
        record(0x0213, {100, 200}) + record(0x0324, {40, 0, 0}) +  // 40 points in a record of one
        record(0x0521, {2, 0x6948, 20, 40}) + record(0x0418, {100, 200, 0, 100});
    std::string damaged = records;
    // The claim is 0x7FFF words but the data stops after the function; playing must still return
    // true and keep the shapes already drawn.
    append_le32(damaged, 0x7FFF);
    append_le16(damaged, 0x041B);
    const std::string data = metafile_picture(0, 0, damaged);
    recording_canvas canvas;
    ASSERT_TRUE(play_metafile_picture(data, 0, data.size(), 100, 50, canvas));
    const std::vector<std::string> expected = {
        "brush " + std::to_string(0xFFFF0000u),
        "rectangle 10,5 50,25",
        "line 0,0 100,50",
        "text 20,10 Hi",
        "ellipse 50,0 100,50",
    };
    EXPECT_EQ(canvas.calls, expected);
}

TEST(metafile_reader, own_size) {
    struct size_case {
        const char* name;
        std::string data;
        bool told;
        uint32_t width, height;
    };
    // At 96 pixels an inch, 2540 hundredths of a millimetre make 96 pixels, so the first row would
    // give 96 x 96 if the window's 80 x 40 did not win. A window of 6000 x 3000 is cut by its
    // longer side to 1024 x 512.
    const size_case cases[] = {
        {"the window's extent", metafile_picture(2540, 2540, record(0x020C, {40, 80})), true, 80, 40},
        {"a negative extent", metafile_picture(0, 0, record(0x020C, {uint16_t(-40), 80})), true, 80, 40},
        {"cut to the side, the shape kept", metafile_picture(0, 0, record(0x020C, {3000, 6000})), true, 1024, 512},
        {"the picture's extents at 96 an inch", metafile_picture(2540, 1270, ""), true, 96, 48},
        {"no size at all", metafile_picture(0, 0, ""), false, 0, 0},
        {"no metafile", std::string(40, '\0'), false, 0, 0},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh zeros for each row, so a size left by the row before cannot pass.
        uint32_t width = 0, height = 0;
        EXPECT_EQ(metafile_picture_size(c.data, 0, c.data.size(), 1024, &width, &height), c.told);
        if (c.told) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
}

}  // namespace
