// Cardfiles that the viewer's tests write for it to open, laid out as
// Cardfile lays them out, and the bytes of the files it writes back.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>
#include <tuple>
#include <vector>

#include "tests/cards/card_bytes.h"

namespace viewer_files {

// An MGC file of these cards; a picture is given as the bytes before the
// text length.
inline std::string mgc_file(const std::vector<std::tuple<std::string, std::string, std::string>>& cards) {
    using card_bytes::le16;
    using card_bytes::le32;
    std::string index, data;
    uint32_t offset = 5 + 52 * uint32_t(cards.size());
    for (const auto& [title, text, picture] : cards) {
        std::string field = title;
        field.resize(41, '\0');
        index += std::string(6, '\0') + le32(offset) + '\0' + field;
        const std::string block = (picture.empty() ? le16(0) : picture) + le16(uint16_t(text.size())) + text;
        data += block;
        offset += uint32_t(block.size());
    }
    return "MGC" + le16(uint16_t(cards.size())) + index + data;
}

// A 16 x 2 picture at (8, 4): a black bar over a white one.
inline const std::string bar_picture = card_bytes::le16(4) + card_bytes::le16(16) + card_bytes::le16(2) +
                                       card_bytes::le16(8) + card_bytes::le16(4) + std::string("\x00\x00\xFF\xFF", 4);

inline QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace viewer_files
