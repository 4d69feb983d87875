// The Cardfile code page both ways, by table, so that every byte survives
// whatever codecs the Qt build carries.
#include "toolkit/xvt_internal.h"

#include "bytes/code_pages.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Set as the options are read or changed, read by every text conversion.
std::atomic<uint16_t> text_code_page{CODE_PAGE_WINDOWS_1252};

}  // namespace

// An unknown page is ignored and the one in force stays. Relaxed order is enough because the
// number stands alone: no other data is published with it.
void XVT_SET_CODE_PAGE(uint16_t code_page) {
    if (cardfile_code_page_known(code_page)) text_code_page.store(code_page, std::memory_order_relaxed);
}

namespace xvt_detail {

// Always ends the copy with a zero byte, cutting the text to size - 1 bytes: "Cardfile" into a
// buffer of 5 gives "Card".
char* copy_cut(std::string_view text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return nullptr;
    std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return buffer;
}

}  // namespace xvt_detail

// Each byte becomes one UTF-16 unit, so the length is known beforehand and zero bytes pass
// through. The page is loaded once, so a change on another thread cannot split a string between
// two pages.
QString xvt_text(const char* bytes, std::size_t length) {
    const uint16_t code_page = text_code_page.load(std::memory_order_relaxed);
    QString text;
    text.resize(static_cast<qsizetype>(length));
    for (std::size_t i = 0; i < length; ++i)
        text[static_cast<qsizetype>(i)] =
            QChar(static_cast<char16_t>(code_page_to_unicode(code_page, static_cast<unsigned char>(bytes[i]))));
    return text;
}

// Null gives a null QString; otherwise the text ends at the first zero byte, unlike the
// std::string form below.
QString xvt_text(const char* bytes) {
    if (bytes == nullptr) return QString();
    return xvt_text(bytes, std::strlen(bytes));
}

QString xvt_text(const std::string& bytes) { return xvt_text(bytes.data(), bytes.size()); }

std::string xvt_bytes(const QString& text) {
    const uint16_t code_page = text_code_page.load(std::memory_order_relaxed);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Taken before the index steps over a low half, so the pair is looked up by its high half.
        char16_t u = text[i].unicode();
        // A character beyond the first plane comes as two halves: one '?'.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        const int byte = code_page_from_unicode(code_page, u);
        bytes.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return bytes;
}

QString xvt_path_text(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string xvt_path_bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Drops each '&' and keeps the character after it unexamined: "&Open" gives "Open", "A && B" gives
// "A & B", and a lone '&' at the end stays.
QString xvt_without_mnemonics(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}
