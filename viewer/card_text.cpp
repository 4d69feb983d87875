#include "viewer/card_text.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

bool wide(cardfile_kind kind) { return kind == cardfile_kind::dko; }

QString tr(const char* text) { return QCoreApplication::translate("card_text", text); }

// One character that Windows-1252 cannot hold, or none.
QString first_unstorable(const QString& text) {
    QStringEncoder encoder("windows-1252");
    for (qsizetype k = 0; k < text.size();) {
        const qsizetype length = text[k].isHighSurrogate() && k + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(k, length);
        QByteArray bytes = encoder.encode(one);
        if (encoder.hasError() || bytes.isEmpty()) return one;
        k += length;
    }
    return QString();
}

}  // namespace

QString decode_card_text(cardfile_kind kind, const std::string& stored) {
    QString text;
    if (wide(kind)) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        text = decoder.decode(QByteArrayView(stored.data(), qsizetype(stored.size())));
    } else {
        QStringDecoder decoder("windows-1252");
        text = decoder.decode(QByteArrayView(stored.data(), qsizetype(stored.size())));
    }
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string encode_card_text(cardfile_kind kind, const QString& text) {
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QByteArray bytes;
    if (wide(kind)) {
        QStringEncoder encoder(QStringEncoder::Utf16LE);
        bytes = encoder.encode(crlf);
    } else {
        QStringEncoder encoder("windows-1252");
        bytes = encoder.encode(crlf);
    }
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString card_text_refusal(cardfile_kind kind, const QString& text, size_t max_chars, bool is_title) {
    if (is_title && (text.contains(QChar('\n')) || text.contains(QChar('\r'))))
        return tr("An index line is one line; it cannot hold a line break.");
    if (text.contains(QChar(0)))
        return tr("A card cannot hold the character U+0000.");
    if (!wide(kind)) {
        const QString bad = first_unstorable(text);
        if (!bad.isEmpty())
            return tr("\u201C%1\u201D (U+%2) cannot be stored: a Cardfile holds only the characters of Windows-1252.")
                .arg(bad)
                .arg(bad.toUcs4().value(0), 4, 16, QChar('0'));
    }
    const std::string stored = encode_card_text(kind, text);
    const size_t chars = wide(kind) ? stored.size() / 2 : stored.size();
    if (chars > max_chars) {
        return is_title ? tr("An index line holds at most %1 characters.").arg(max_chars)
                        : tr("A card's text holds at most %1 characters, line breaks counted as two.").arg(max_chars);
    }
    return QString();
}
