// Pictures on the cards of tavrin-cards, on the offscreen platform, driven as
// a user drives them: the mouse dragging a picture, the arrow keys, the
// questions the window asks, and the bytes of the files it writes, read back
// by the card store.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <functional>

#include "cards/cardfile.h"
#include "cards/cardfile_document.h"
#include "tests/cards/card_bytes.h"
#include "viewer/card_model.h"
#include "viewer/card_view.h"
#include "viewer/main_window.h"
#include "viewer/picture_actions.h"

namespace {

using card_bytes::le16;
using card_bytes::le32;

// An MGC file of these cards, laid out as Cardfile lays it out; pictures
// are given as the bytes before the text length.
std::string mgc_file(const std::vector<std::tuple<std::string, std::string, std::string>>& cards) {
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
const std::string bar_picture = le16(4) + le16(16) + le16(2) + le16(8) + le16(4) + std::string("\x00\x00\xFF\xFF", 4);

QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The mouse over a widget, as the window system sends it.
void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The card's picture place as the file at path holds it.
QRect placed(const QString& path, size_t card) {
    cardfile_document read;
    if (read.load(QFile::encodeName(path).constData()) != document_load::loaded || card >= read.size()) return {};
    const std::string& o = read.card(card).object;
    card_picture_place place;
    if (!card_picture_of(read.kind(), reinterpret_cast<const uint8_t*>(o.data()), o.size(), &place)) return {};
    return QRect(QPoint(place.left, place.top), QPoint(place.right - 1, place.bottom - 1));
}

// The card store's reader of card lists steps over every picture to the texts.
int card_store_count(const QString& path) {
    CARDFILE* file = OPEN_CARDFILE(QFile::encodeName(path).constData(), 0);
    if (!file || file->status != 0) return -1;
    const int16_t read = READ_CARDFILE(file, 0);
    const int count = read == 0 ? file->card_count : -1;
    CLOSE_CARDFILE(file);
    return count;
}

}  // namespace

class picture_tests : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QPointer<main_window> window_;

    QString write(const QString& name, const std::string& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    QString fruit() {
        return write("fruit.crd", mgc_file({{"Apple", "red\r\nround", bar_picture},
                                            {"Banana", "long and yellow", ""},
                                            {"Cherry", "small, with a kiwi stone", ""}}));
    }
    main_window* open(const QString& path) {
        window_ = new main_window;
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_)) return nullptr;
        return window_->open_file(path) ? window_.data() : nullptr;
    }
    // Drags the current card's picture from a point inside it by the file's
    // pixels by, through two moves of the mouse.
    void drag(main_window* w, QPoint from, QPoint by) {
        card_view* view = w->card();
        QWidget* viewport = w->card()->text_edit()->viewport();
        const QPoint start = view->viewport_point(from), end = view->viewport_point(from + by);
        mouse(viewport, QEvent::MouseMove, start, Qt::NoButton);
        QCOMPARE(viewport->cursor().shape(), Qt::OpenHandCursor);
        mouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton);
        mouse(viewport, QEvent::MouseMove, (start + end) / 2, Qt::LeftButton);
        mouse(viewport, QEvent::MouseMove, end, Qt::LeftButton);
        mouse(viewport, QEvent::MouseButtonRelease, end, Qt::NoButton);
    }

private slots:
    void init() { qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toLocal8Bit()); }
    void cleanup() {
        if (window_) {
            window_->undo_stack()->setClean();
            window_->close();
            delete window_;
        }
    }

    // Move Picture: the mouse drags an MGC card's picture or an RRG card's
    // object by the file's pixels under the pointer, kept within the card,
    // one step to undo for each drag; the arrow keys move either. The place
    // is written where the kind keeps it, and nothing else changes.
    void drags_a_picture_with_the_mouse_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("row");
        QTest::addColumn<QRect>("place");  // as the file holds it
        QTest::newRow("MGC picture") << QString() << 0 << QRect(8, 4, 16, 2);
        // The static bitmap of the RRG fixture, in a rectangle of 16 x 2.
        QTest::newRow("RRG object") << QStringLiteral(TAVRIN_CARD_FIXTURES "/rrg_static.crd") << 1
                                    << QRect(10, 20, 16, 2);
    }
    void drags_a_picture_with_the_mouse() {
        QFETCH(QString, fixture);
        QFETCH(int, row);
        QFETCH(QRect, place);
        QString path = fruit();
        if (!fixture.isEmpty()) {
            path = dir_.filePath("objects.crd");
            QFile::remove(path);
            QVERIFY(QFile::copy(fixture, path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
        const QByteArray before = bytes_of(path);
        QCOMPARE(placed(path, size_t(row)), place);
        main_window* w = open(path);
        QVERIFY(w);
        w->go_to(row);
        QVERIFY(w->pictures()->move_mode()->isEnabled());
        w->pictures()->move_mode()->setChecked(true);

        // Off the picture the pointer is the text's; on it a hand.
        QWidget* viewport = w->card()->text_edit()->viewport();
        mouse(viewport, QEvent::MouseMove, w->card()->viewport_point(QPoint(200, 150)), Qt::NoButton);
        QCOMPARE(viewport->cursor().shape(), Qt::IBeamCursor);
        drag(w, place.topLeft() + QPoint(3, 1), QPoint(40, 30));
        QCOMPARE(w->undo_stack()->count(), 1);
        QVERIFY(w->save_to(path));
        QCOMPARE(placed(path, size_t(row)), place.translated(40, 30));
        // A second drag is a step of its own, and the card's edge stops it.
        drag(w, place.topLeft() + QPoint(43, 31), QPoint(1000, -1000));
        QCOMPARE(w->undo_stack()->count(), 2);
        QVERIFY(w->save_to(path));
        QCOMPARE(placed(path, size_t(row)), QRect(320 - 16, 0, 16, 2));
        // The arrow keys, then a drag: two more steps.
        QWidget* text = w->card()->text_edit();
        QTest::keyClick(text, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(text, Qt::Key_Down);
        drag(w, QPoint(320 - 16 - 8 + 2, 1 + 1), QPoint(-100, 50));
        QCOMPARE(w->undo_stack()->count(), 4);
        QVERIFY(w->save_to(path));
        QCOMPARE(placed(path, size_t(row)), QRect(320 - 16 - 8 - 100, 51, 16, 2));
        QCOMPARE(card_store_count(path), 3);
        cardfile_document read;
        QCOMPARE(read.load(QFile::encodeName(path).constData()), document_load::loaded);
        QCOMPARE(read.size(), size_t(3));

        // Only the place changed: undone, the file is as it was.
        while (w->undo_stack()->canUndo()) w->undo_stack()->undo();
        QVERIFY(w->save_to(path));
        QCOMPARE(bytes_of(path), before);
        // Off again, a press on the picture goes to the text.
        w->pictures()->move_mode()->setChecked(false);
        const QPoint on = w->card()->viewport_point(place.topLeft() + QPoint(3, 1));
        mouse(viewport, QEvent::MouseButtonPress, on, Qt::LeftButton);
        mouse(viewport, QEvent::MouseButtonRelease, on + QPoint(30, 30), Qt::NoButton);
        QVERIFY(!w->undo_stack()->canUndo());
    }
};

QTEST_MAIN(picture_tests)
#include "picture_tests.moc"
