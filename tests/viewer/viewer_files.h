// Cardfiles that the viewer's tests write for it to open, laid out as
// Cardfile lays them out, the window that opens them, the dialogs it asks
// with, and the bytes of the files it writes back.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/cards/card_bytes.h"
#include "viewer/main_window.h"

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

// bytes as the file name in dir; its path.
inline QString write_file(const QTemporaryDir& dir, const QString& name, const std::string& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes.data(), qint64(bytes.size()));
    return path;
}

// A new window, shown, with path open in it; none when either fails.
inline main_window* open_in_window(QPointer<main_window>& window, const QString& path) {
    window = new main_window;
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) return nullptr;
    return window->open_file(path) ? window.data() : nullptr;
}

// What a test class of the window keeps: a folder of its own for the files
// it writes, and the window that opens them.
struct window_fixture {
    QTemporaryDir dir_;
    QPointer<main_window> window_;

    QString write(const QString& name, const std::string& bytes) const { return write_file(dir_, name, bytes); }
    main_window* open(const QString& path) { return open_in_window(window_, path); }
};

// Acts on the next modal dialog once it is open, then lets it close.
inline void when_modal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

}  // namespace viewer_files
