#include "viewer/card_text.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <vector>

#include "bytes/code_pages.h"

namespace {

QString tr(const char* text) { return QCoreApplication::translate("card_text", text); }

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char16_t NO_BREAK_SPACE = 0x00A0;

// A code page's characters and their bytes, worked out once per page: every
// byte of a Windows code page is one character of the Basic Multilingual
// Plane (an undefined one a control or private-use character that brings the
// byte back), so a text decodes by table look-up, faster than a decoder.
struct page_table {
    std::array<char16_t, 256> characters{};
    std::vector<std::pair<char16_t, uint8_t>> bytes;  // sorted by character
};

const page_table& table_of(uint16_t code_page) {
    static const std::vector<std::pair<uint16_t, page_table>> tables = [] {
        std::vector<std::pair<uint16_t, page_table>> all;
        for (size_t i = 0; i < CARDFILE_CODE_PAGE_COUNT; ++i) {
            const uint16_t page = CARDFILE_CODE_PAGES[i].id;
            page_table t;
            for (int b = 0; b < 256; ++b) {
                const char32_t c = code_page_to_unicode(page, uint8_t(b));
                t.characters[size_t(b)] = c <= 0xFFFF ? char16_t(c) : char16_t(CODE_PAGE_UNDEFINED);
                if (code_page_from_unicode(page, c) == b) t.bytes.emplace_back(t.characters[size_t(b)], uint8_t(b));
            }
            std::sort(t.bytes.begin(), t.bytes.end());
            all.emplace_back(page, std::move(t));
        }
        return all;
    }();
    for (const auto& [page, table] : tables)
        if (page == code_page) return table;
    // Only Cardfile code pages reach a document; any other reads as the
    // default one rather than as nothing.
    return table_of(CODE_PAGE_WINDOWS_1252);
}

// The byte of a character, or -1 when the code page has none.
int byte_of(const page_table& table, char16_t c) {
    if (c < 0x80) return c;
    const auto at = std::lower_bound(table.bytes.begin(), table.bytes.end(), std::pair<char16_t, uint8_t>(c, 0));
    return at != table.bytes.end() && at->first == c ? at->second : -1;
}

// One character of the editor's text and the bytes that it stands for.
struct unit {
    size_t offset;  // of its first byte in the stored text
    char16_t shown;
};

// The stored bytes as the editor shows them, one unit per character.
std::vector<unit> units_of(const page_table& page, const std::string& stored) {
    const auto& table = page.characters;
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

// One character that the code page cannot hold, or none.
QString first_unstorable(const page_table& table, const QString& text) {
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k].isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate()) return text.mid(k, 2);
        if (byte_of(table, text[k].unicode()) < 0) return text.mid(k, 1);
    }
    return QString();
}

}  // namespace

QString code_page_label(uint16_t code_page) {
    const char* name = cardfile_code_page_name(code_page);
    return name ? QString("Windows-%1 (%2)").arg(code_page).arg(tr(name)) : QString("Windows-%1").arg(code_page);
}

QString decode_card_text(cardfile_kind, uint16_t code_page, const std::string& stored) {
    const auto& table = table_of(code_page).characters;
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

std::string encode_card_text(cardfile_kind, uint16_t code_page, const QString& text) {
    const page_table& table = table_of(code_page);
    std::string out;
    out.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (c == u'\n') {
            out += "\r\n";
            continue;
        }
        const int b = byte_of(table, c.unicode());
        if (b >= 0) out.push_back(static_cast<char>(b));
    }
    return out;
}

QString editor_form(const QString& text) {
    QString out = text;
    out.replace(QChar(NO_BREAK_SPACE), QChar(u' '));
    return out;
}

std::string splice_card_text(cardfile_kind kind, uint16_t code_page, const std::string& stored, const QString& edited) {
    const page_table& table = table_of(code_page);
    const std::vector<unit> units = units_of(table, stored);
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
        out += encode_card_text(kind, code_page, edited.mid(qsizetype(prefix), qsizetype(new_size - prefix - suffix)));
        out.append(stored, to, std::string::npos);
        if ((prefix == 0 && suffix == 0) || shown_text(units_of(table, out)) == edited) return out;
        if (prefix > 0) --prefix;
        if (suffix > 0) --suffix;
    }
}

QString card_text_refusal(cardfile_kind kind, uint16_t code_page, const QString& text, size_t max_chars, bool is_title,
                          const QString* before) {
    if (is_title && (text.contains(QChar('\n')) || text.contains(QChar('\r'))))
        return tr("An index line is one line; it cannot hold a line break.");
    if (text.count(QChar(0)) > (before ? before->count(QChar(0)) : 0))
        return tr("A card cannot hold the character U+0000.");
    const QString bad = first_unstorable(table_of(code_page), text);
    if (!bad.isEmpty())
        return tr("\u201C%1\u201D (U+%2) cannot be stored: this Cardfile holds only the characters of %3.")
            .arg(bad)
            .arg(bad.toUcs4().value(0), 4, 16, QChar('0'))
            .arg(code_page_label(code_page));
    const size_t size = encode_card_text(kind, code_page, text).size();
    if (size > max_chars && (!before || size > encode_card_text(kind, code_page, *before).size())) {
        return is_title
                   ? tr("An index line holds at most %1 characters.").arg(max_chars)
                   : tr("A card's text holds at most %1 characters, each line break counting as two.").arg(max_chars);
    }
    return QString();
}
