#include "viewer/card_text.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <vector>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("card_text", text); }

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char16_t NO_BREAK_SPACE = 0x00A0;

// Every byte of Windows-1252 is one character of the Basic Multilingual
// Plane, so a table built once by Qt's decoder decodes a text without a
// decoder of its own (building one costs more than decoding a card).
const std::array<char16_t, 256>& characters() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        QStringDecoder decoder("windows-1252");
        for (int b = 0; b < 256; ++b) {
            decoder.resetState();
            const char byte = static_cast<char>(b);
            const QString one = decoder.decode(QByteArrayView(&byte, 1));
            t[size_t(b)] = one.size() == 1 ? one[0].unicode() : char16_t(b);
        }
        return t;
    }();
    return table;
}

// The byte of a character, or -1 when the code page has none: the table
// turned round, sorted by character.
int byte_of(char16_t c) {
    static const std::vector<std::pair<char16_t, uint8_t>> bytes = [] {
        std::vector<std::pair<char16_t, uint8_t>> v;
        const auto& table = characters();
        for (int b = 0; b < 256; ++b) v.emplace_back(table[size_t(b)], uint8_t(b));
        std::sort(v.begin(), v.end());
        return v;
    }();
    if (c < 0x80 && characters()[c] == c) return c;
    const auto at = std::lower_bound(bytes.begin(), bytes.end(), std::pair<char16_t, uint8_t>(c, 0));
    return at != bytes.end() && at->first == c ? at->second : -1;
}

// One character of the editor's text and the bytes that it stands for.
struct unit {
    size_t offset;  // of its first byte in the stored text
    char16_t shown;
};

// The stored bytes as the editor shows them, one unit per character.
std::vector<unit> units_of(const std::string& stored) {
    const auto& table = characters();
    std::vector<unit> units;
    units.reserve(stored.size());
    for (size_t k = 0; k < stored.size(); ++k) {
        const char b = stored[k];
        if (b == CR || b == LF) {
            units.push_back({k, u'\n'});
            if (b == CR && k + 1 < stored.size() && stored[k + 1] == LF) ++k;
            continue;
        }
        const char16_t c = table[static_cast<unsigned char>(b)];
        units.push_back({k, c == NO_BREAK_SPACE ? u' ' : c});
    }
    return units;
}

QString shown_text(const std::vector<unit>& units) {
    QString out(qsizetype(units.size()), Qt::Uninitialized);
    for (size_t k = 0; k < units.size(); ++k) out[qsizetype(k)] = QChar(units[k].shown);
    return out;
}

// One character that Windows-1252 cannot hold, or none.
QString first_unstorable(const QString& text) {
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k].isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate()) return text.mid(k, 2);
        if (byte_of(text[k].unicode()) < 0) return text.mid(k, 1);
    }
    return QString();
}

}  // namespace

QString decode_card_text(cardfile_kind, const std::string& stored) {
    const auto& table = characters();
    QString text;
    text.reserve(qsizetype(stored.size()));
    for (size_t k = 0; k < stored.size(); ++k) {
        const char b = stored[k];
        if (b == CR || b == LF) {
            text.append(QChar(u'\n'));
            if (b == CR && k + 1 < stored.size() && stored[k + 1] == LF) ++k;
        } else {
            text.append(QChar(table[static_cast<unsigned char>(b)]));
        }
    }
    return text;
}

std::string encode_card_text(cardfile_kind, const QString& text) {
    std::string out;
    out.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (c == u'\n') {
            out += "\r\n";
            continue;
        }
        const int b = byte_of(c.unicode());
        if (b >= 0) out.push_back(static_cast<char>(b));
    }
    return out;
}

QString editor_form(const QString& text) {
    QString out = text;
    out.replace(QChar(NO_BREAK_SPACE), QChar(u' '));
    return out;
}

std::string splice_card_text(cardfile_kind kind, const std::string& stored, const QString& edited) {
    const std::vector<unit> units = units_of(stored);
    const QString before = shown_text(units);
    const size_t old_size = units.size(), new_size = size_t(edited.size());
    size_t prefix = 0;
    while (prefix < old_size && prefix < new_size && before[qsizetype(prefix)] == edited[qsizetype(prefix)]) ++prefix;
    size_t suffix = 0;
    while (suffix < old_size - prefix && suffix < new_size - prefix &&
           before[qsizetype(old_size - 1 - suffix)] == edited[qsizetype(new_size - 1 - suffix)])
        ++suffix;
    // A lone CR before the change and a lone LF after it would meet as one
    // CR LF; then the units beside the change are encoded anew, one at a
    // time, until the bytes show what the editor holds. At worst that is the
    // whole text, which always does.
    for (;;) {
        const size_t from = prefix < old_size ? units[prefix].offset : stored.size();
        const size_t to = suffix > 0 ? units[old_size - suffix].offset : stored.size();
        std::string out = stored.substr(0, from);
        out += encode_card_text(kind, edited.mid(qsizetype(prefix), qsizetype(new_size - prefix - suffix)));
        out.append(stored, to, std::string::npos);
        if ((prefix == 0 && suffix == 0) || shown_text(units_of(out)) == edited) return out;
        if (prefix > 0) --prefix;
        if (suffix > 0) --suffix;
    }
}

QString card_text_refusal(cardfile_kind kind, const QString& text, size_t max_chars, bool is_title,
                          const QString* before) {
    if (is_title && (text.contains(QChar('\n')) || text.contains(QChar('\r'))))
        return tr("An index line is one line; it cannot hold a line break.");
    if (text.count(QChar(0)) > (before ? before->count(QChar(0)) : 0))
        return tr("A card cannot hold the character U+0000.");
    const QString bad = first_unstorable(text);
    if (!bad.isEmpty())
        return tr("\u201C%1\u201D (U+%2) cannot be stored: a Cardfile holds only the characters of Windows-1252.")
            .arg(bad)
            .arg(bad.toUcs4().value(0), 4, 16, QChar('0'));
    const size_t size = encode_card_text(kind, text).size();
    if (size > max_chars && (!before || size > encode_card_text(kind, *before).size())) {
        return is_title ? tr("An index line holds at most %1 characters.").arg(max_chars)
                        : tr("A card's text holds at most %1 characters, each line break counting as two.")
                              .arg(max_chars);
    }
    return QString();
}
