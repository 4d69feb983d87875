// Windows-1252 both ways, by table, so that every byte survives whatever
// codecs the Qt build carries.
#include "toolkit/xvt_internal.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace {

// 0x80 to 0x9F; the undefined bytes stand for the control character of their number.
constexpr std::array<char16_t, 32> high_controls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t char_of(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return high_controls[byte - 0x80];
    return byte;
}

const std::unordered_map<char16_t, char>& byte_table() {
    static const std::unordered_map<char16_t, char> table = [] {
        std::unordered_map<char16_t, char> t;
        for (int b = 0x80; b < 0xA0; ++b) t.emplace(high_controls[b - 0x80], static_cast<char>(b));
        return t;
    }();
    return table;
}

}  // namespace

namespace xvt_detail {

char* copy_cut(std::string_view text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return nullptr;
    std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return buffer;
}

}  // namespace xvt_detail

QString xvt_text(const char* bytes, std::size_t length) {
    QString text;
    text.resize(static_cast<qsizetype>(length));
    for (std::size_t i = 0; i < length; ++i)
        text[static_cast<qsizetype>(i)] = QChar(char_of(static_cast<unsigned char>(bytes[i])));
    return text;
}

QString xvt_text(const char* bytes) {
    if (bytes == nullptr) return QString();
    return xvt_text(bytes, std::strlen(bytes));
}

QString xvt_text(const std::string& bytes) { return xvt_text(bytes.data(), bytes.size()); }

std::string xvt_bytes(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t u = text[i].unicode();
        // A character beyond the first plane comes as two halves: one '?'.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.push_back(static_cast<char>(u));
            continue;
        }
        auto found = byte_table().find(u);
        bytes.push_back(found != byte_table().end() ? found->second : '?');
    }
    return bytes;
}

QString xvt_path_text(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string xvt_path_bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString xvt_without_mnemonics(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}
