#include "viewer/card_text.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("card_text", text); }

// One character that Windows-1252 cannot hold, or none.
QString first_unstorable(const QString& text) {
    QStringEncoder encoder("windows-1252");
    for (qsizetype k = 0; k < text.size();) {
        const qsizetype length = text[k].isHighSurrogate() && k + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(k, length);
        const QByteArray bytes = encoder.encode(one);
        if (encoder.hasError() || bytes.size() != 1) return one;
        k += length;
    }
    return QString();
}

}  // namespace

QString decode_card_text(cardfile_kind, const std::string& stored) {
    QStringDecoder decoder("windows-1252");
    QString text = decoder.decode(QByteArrayView(stored.data(), qsizetype(stored.size())));
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string encode_card_text(cardfile_kind, const QString& text) {
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QStringEncoder encoder("windows-1252");
    const QByteArray bytes = encoder.encode(crlf);
    return std::string(bytes.constData(), size_t(bytes.size()));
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
