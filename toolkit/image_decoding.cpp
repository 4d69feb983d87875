#include "toolkit/image_decoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>

namespace {
// Room for the decoder's own buffers of the largest image taken, with its
// pixels in the widest format a reader decodes into.
constexpr int ALLOCATION_LIMIT_MB = int(IMAGE_DECODING_MAX_PIXELS * 8 >> 20) + 16;
}  // namespace

bool decode_image(std::string_view bytes, decoded_image* image, std::string* reason) {
    *image = decoded_image();
    if (bytes.empty()) {
        *reason = "no bytes";
        return false;
    }
    if (bytes.size() > IMAGE_DECODING_MAX_BYTES) {
        *reason = std::to_string(bytes.size() >> 20) + " MB, more than the " +
                  std::to_string(IMAGE_DECODING_MAX_BYTES >> 20) + " MB of any picture taken in";
        return false;
    }
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(ALLOCATION_LIMIT_MB);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        *reason = "not a picture that can be read";
        return false;
    }
    // The size the file says, checked before any pixel is decoded.
    const QSize said = reader.size();
    if (said.isValid() && uint64_t(said.width()) * uint64_t(said.height()) > IMAGE_DECODING_MAX_PIXELS) {
        *reason = std::to_string(said.width()) + " x " + std::to_string(said.height()) +
                  " pixels, more than a picture taken in may have";
        return false;
    }
    const QImage read = reader.read();
    if (read.isNull()) {
        *reason = "not a picture that can be read: " + reader.errorString().toStdString();
        return false;
    }
    if (uint64_t(read.width()) * uint64_t(read.height()) > IMAGE_DECODING_MAX_PIXELS) {
        *reason = std::to_string(read.width()) + " x " + std::to_string(read.height()) +
                  " pixels, more than a picture taken in may have";
        return false;
    }
    const QImage straight = read.convertToFormat(QImage::Format_RGBA8888);
    if (straight.isNull()) {
        *reason = "not enough memory for its pixels";
        return false;
    }
    image->width = uint32_t(straight.width());
    image->height = uint32_t(straight.height());
    const size_t row = size_t(image->width) * 4;
    image->rgba.resize(row * image->height);
    for (uint32_t y = 0; y < image->height; ++y)
        std::memcpy(image->rgba.data() + row * y, straight.constScanLine(int(y)), row);
    return true;
}
