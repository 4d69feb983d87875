// The card store's metafile reader, drawn by the toolkit's painter as the
// viewer draws it, and the DIB decoder, on any bytes: whatever the records
// claim, the picture is no larger than its bound, and nothing is read outside
// the data (the sanitizers see to that).
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cards/metafile_reader.h"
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
    return 0;
}
