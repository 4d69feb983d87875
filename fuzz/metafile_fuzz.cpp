// The card store's metafile reader, drawn by the toolkit's painter as the
// viewer draws it, and the decoder of every bitmap kind, on any bytes:
// whatever the records and headers claim, the picture is no larger than its
// bound, and nothing is read outside the data (the sanitizers see to that).
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cards/card_pixels.h"
#include "convert/metafile_reader.h"
#include "fuzz/fuzz_check.h"
#include "viewer/card_metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Text records need fonts, and fonts a GUI application.
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "metafile_fuzz";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    // The first two bytes choose the size drawn, the rest is the data.
    if (size < 2) return 0;
    const QSize drawn(1 + data[0] * 8, 1 + data[1] * 8);
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const QImage picture = draw_metafile_picture(bytes, 0, bytes.size(), drawn);
    FUZZ_CHECK(picture.isNull() || (picture.width() <= 1024 && picture.height() <= 1024));
    uint32_t width = 0, height = 0;
    if (metafile_picture_size(bytes, 0, bytes.size(), 1024, &width, &height))
        FUZZ_CHECK(width >= 1 && width <= 1024 && height >= 1 && height <= 1024);
    const QImage dib = decode_dib(bytes, 0, bytes.size());
    FUZZ_CHECK(dib.isNull() || (dib.width() <= 1024 && dib.height() <= 1024));
    // The same bytes as each kind of card picture, whole and sampled; an MGC
    // bitmap's size comes from the card, here from the first two bytes.
    using format = card_picture_place::picture_format;
    for (format kind : {format::mgc_bitmap, format::bitmap, format::dib}) {
        card_picture_place place;
        place.format = kind;
        place.data_size = bytes.size();
        place.width = 1u + data[0] * 3u, place.height = 1u + data[1] * 3u;
        // Bounded as the viewer bounds them: whole up to 1,024 a side, so
        // that a compressed picture claiming 8,192 x 8,192 from a few bytes
        // costs a sampled million pixels, not 64 million.
        for (uint32_t side : {1024u, 64u}) {
            rgba_image pixels;
            if (card_picture_pixels(bytes, place, &pixels, side)) {
                FUZZ_CHECK(uint64_t(pixels.width) * pixels.height <= CARD_PIXELS_MAX);
                FUZZ_CHECK(pixels.rgba.size() == size_t(pixels.width) * pixels.height * 4);
                FUZZ_CHECK(side == 0 || (pixels.width <= side && pixels.height <= side));
            }
        }
    }
    return 0;
}
