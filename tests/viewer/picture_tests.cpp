// Pictures on the cards of tavrin-cards, on the offscreen platform, driven as
// a user drives them: the mouse dragging a picture, the arrow keys, the
// questions the window asks, and the bytes of the files it writes, read back
// by the card store.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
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

#include "cards/card_pixels.h"
#include "cards/cardfile.h"
#include "cards/cardfile_document.h"
#include "tests/cards/card_bytes.h"
#include "tests/viewer/viewer_files.h"
#include "viewer/card_model.h"
#include "viewer/card_view.h"
#include "viewer/main_window.h"
#include "viewer/picture_actions.h"

namespace {

using card_bytes::le16;
using card_bytes::le32;
using viewer_files::bar_picture;
using viewer_files::bytes_of;
using viewer_files::mgc_file;
using viewer_files::when_modal;

uint32_t le32_of(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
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
    CLEAR_CARDS();
    return count;
}

// The titles and texts, "title: text", that the card store reads of the file.
QStringList card_store_cards(const QString& path) {
    QStringList out;
    CARDFILE* file = OPEN_CARDFILE(QFile::encodeName(path).constData(), 0);
    if (!file || file->status != 0) return {"cannot open"};
    if (READ_CARDFILE(file, 0) != 0) out << "cannot read";
    CLOSE_CARDFILE(file);
    for (const CARD* c = first_card; c; c = c->next)
        out << QString::fromLatin1(CARD_TITLE(c)) + ": " + QString::fromLatin1(CARD_TEXT(c));
    CLEAR_CARDS();
    return out;
}

// The picture of a card of a document, decoded by the card store, black on
// white; null when it has none that the card store decodes.
QImage pixels_of(const cardfile_document& document, size_t card) {
    const std::string& o = document.card(card).object;
    card_picture_place place;
    rgba_image image;
    if (!card_picture_of(document.kind(), reinterpret_cast<const uint8_t*>(o.data()), o.size(), &place) ||
        !card_picture_pixels(o, place, &image))
        return {};
    return QImage(image.rgba.data(), int(image.width), int(image.height), int(image.width) * 4, QImage::Format_RGBA8888)
        .convertToFormat(QImage::Format_RGB32);
}

// Clicks the button of a message box whose text holds label.
void click_labelled(QWidget* box, const QString& label) {
    auto* message = qobject_cast<QMessageBox*>(box);
    QVERIFY(message);
    for (QAbstractButton* b : message->buttons())
        if (b->text().remove('&').contains(label)) return b->click();
    QFAIL(qPrintable("no button " + label));
}

// Takes the black and white picture by the method, as shown.
void accept_picture(QWidget* dialog, const char* method) {
    auto* choice = dialog->findChild<QAbstractButton*>(method);
    QVERIFY(choice);
    choice->click();
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// A picture of w x h pixels whose colours come from palette, in a pattern
// that tells rows, columns and both ends apart.
QImage pattern(int w, int h, const std::vector<QRgb>& palette) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, palette[size_t((x * 7 + y * 3 + x * y) % int(palette.size()))]);
    return image;
}

}  // namespace

class picture_tests : public QObject, private viewer_files::window_fixture {
    Q_OBJECT

    QString fruit() {
        return write("fruit.crd", mgc_file({{"Apple", "red\r\nround", bar_picture},
                                            {"Banana", "long and yellow", ""},
                                            {"Cherry", "small, with a kiwi stone", ""}}));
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
        // Escape during a drag leaves the picture where it was.
        const QPoint at = w->card()->viewport_point(place.topLeft() + QPoint(3, 1));
        mouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(viewport, QEvent::MouseMove, at + QPoint(40, 40), Qt::LeftButton);
        QTest::keyClick(text, Qt::Key_Escape);
        mouse(viewport, QEvent::MouseButtonRelease, at + QPoint(40, 40), Qt::NoButton);
        QVERIFY(!w->undo_stack()->canUndo());
        QCOMPARE(w->card()->findChild<QLabel*>("card_picture")->geometry().topLeft(),
                 w->card()->viewport_point(place.topLeft()));
        // Off again, a press on the picture goes to the text.
        w->pictures()->move_mode()->setChecked(false);
        const QPoint on = w->card()->viewport_point(place.topLeft() + QPoint(3, 1));
        mouse(viewport, QEvent::MouseButtonPress, on, Qt::LeftButton);
        mouse(viewport, QEvent::MouseButtonRelease, on + QPoint(30, 30), Qt::NoButton);
        QVERIFY(!w->undo_stack()->canUndo());
    }

    // An MGC file given a colour picture asks whether to keep it in colour
    // as a Windows 3.1 Cardfile. Yes: the file is RRG on saving, every card
    // carried over with nothing lost (a picture as a static object of the
    // same bits, in the same place), the new picture a colour DIB; one Undo
    // makes it the MGC file it was. No: the picture is black and white, as
    // an MGC file holds it. Cancel: nothing changes.
    void keeps_a_colour_picture_by_making_the_file_rrg() {
        const std::vector<QRgb> colours = {qRgb(255, 0, 0), qRgb(0, 128, 255), qRgb(10, 200, 30), qRgb(255, 255, 255)};
        const QImage colour = pattern(5, 3, colours);
        QApplication::clipboard()->setImage(colour);
        const QString path = fruit();
        const QByteArray before = bytes_of(path);
        cardfile_document mgc;
        QCOMPARE(mgc.load(QFile::encodeName(path).constData()), document_load::loaded);
        const QImage bar = pixels_of(mgc, 0);
        QCOMPARE(bar.size(), QSize(16, 2));
        main_window* w = open(path);
        QVERIFY(w);
        w->go_to(1);

        QString asked;
        when_modal([&asked](QWidget* box) {
            asked = qobject_cast<QMessageBox*>(box)->text();
            click_labelled(box, "Windows 3.1");
        });
        QVERIFY(w->pictures()->paste());
        QVERIFY(asked.contains("colour"));
        QCOMPARE(w->model()->kind(), cardfile_kind::rrg);
        QCOMPARE(w->undo_stack()->count(), 1);
        QVERIFY(w->save_to(path));
        const QByteArray as_rrg = bytes_of(path);

        cardfile_document rrg;
        QCOMPARE(rrg.load(QFile::encodeName(path).constData()), document_load::loaded);
        QCOMPARE(rrg.kind(), cardfile_kind::rrg);
        QCOMPARE(rrg.size(), size_t(3));
        // The old picture: the same pixels, in the same place, as a 1-bit DIB.
        card_picture_place place;
        const std::string& apple = rrg.card(0).object;
        QVERIFY(card_picture_of(rrg.kind(), reinterpret_cast<const uint8_t*>(apple.data()), apple.size(), &place));
        QCOMPARE(place.format, card_picture_place::picture_format::dib);
        QCOMPARE(QRect(place.left, place.top, place.right - place.left, place.bottom - place.top), QRect(8, 4, 16, 2));
        QCOMPARE(QSize(place.char_width, place.char_height), QSize(8, 16));
        QCOMPARE(uint8_t(apple[place.data_offset + 14]), uint8_t(1));
        QCOMPARE(pixels_of(rrg, 0), bar);
        // The new one in colour, each object with an ID of its own, which the
        // header's last object ID follows.
        QCOMPARE(pixels_of(rrg, 1), colour);
        QCOMPARE(le32_of(apple, 2), 1u);
        QCOMPARE(le32_of(rrg.card(1).object, 2), 2u);
        QCOMPARE(le32_of(std::string(as_rrg.constData(), size_t(as_rrg.size())), 3), 2u);
        QCOMPARE(rrg.card(2).object, le16(0));
        for (size_t k = 0; k < 3; ++k) {
            QCOMPARE(rrg.title(k), mgc.title(k));
            QCOMPARE(rrg.text(k), mgc.text(k));
        }
        QCOMPARE(card_store_cards(path),
                 QStringList({"Apple: red\r\nround", "Banana: long and yellow", "Cherry: small, with a kiwi stone"}));
        // Restore has nothing to put back on a card that is as it was read.
        w->go_to(0);
        w->restore_card();
        QCOMPARE(w->undo_stack()->count(), 1);

        // One Undo: the MGC file as it was; Redo: the same RRG file again.
        w->undo_stack()->undo();
        QCOMPARE(w->model()->kind(), cardfile_kind::mgc);
        QVERIFY(w->save_to(path));
        QCOMPARE(bytes_of(path), before);
        w->undo_stack()->redo();
        QVERIFY(w->save_to(path));
        QCOMPARE(bytes_of(path), as_rrg);
        w->undo_stack()->undo();

        // Cancel changes nothing; Black and White asks how, as for a grey one.
        w->go_to(1);
        when_modal([](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Cancel)->click(); });
        QVERIFY(!w->pictures()->paste());
        QCOMPARE(w->undo_stack()->index(), 0);
        when_modal([](QWidget* box) {
            when_modal([](QWidget* dialog) { accept_picture(dialog, "thresholded"); });
            click_labelled(box, "Black and White");
        });
        QVERIFY(w->pictures()->paste());
        QCOMPARE(w->model()->kind(), cardfile_kind::mgc);
        QVERIFY(w->save_to(path));
        QCOMPARE(placed(path, 1), QRect(0, 0, 5, 3));
        QCOMPARE(bytes_of(path).left(3), QByteArray("MGC"));
    }

    // A picture from start to end, as a user puts it on a card: inserted
    // from a PNG file (made black and white), dragged with the mouse, moved
    // with the arrow keys, saved as a PNG file again, the Cardfile saved;
    // then every step undone and redone. Checked on the bytes written, built
    // here, and on what the card store reads of them.
    void inserts_moves_and_saves_a_picture_end_to_end() {
        // Black and white, 21 pixels wide so that each row is padded.
        QImage image(21, 3, QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 21; ++x)
                image.setPixel(x, y, (x * 5 + y * 3 + x * y) % 3 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        const QString png = dir_.filePath("insert.png");
        QVERIFY(image.save(png));
        const QString path = fruit();
        const QByteArray before = bytes_of(path);
        main_window* w = open(path);
        QVERIFY(w);
        w->go_to(2);

        when_modal([](QWidget* dialog) { accept_picture(dialog, "thresholded"); });
        QVERIFY(w->pictures()->insert_file(png));
        w->pictures()->move_mode()->setChecked(true);
        drag(w, QPoint(10, 1), QPoint(30, 20));
        QWidget* text = w->card()->text_edit();
        QTest::keyClick(text, Qt::Key_Right);
        QTest::keyClick(text, Qt::Key_Right);
        QTest::keyClick(text, Qt::Key_Down);
        QCOMPARE(w->undo_stack()->count(), 3);  // insert, drag, the run of keys
        const QString out = dir_.filePath("saved.png");
        QVERIFY(w->pictures()->save_png(out));
        QCOMPARE(QImage(out).convertToFormat(QImage::Format_RGB32), image);
        QVERIFY(w->save_to(path));

        // The picture's bytes: size, width, height, place, rows of 16-bit
        // words, a set bit white, the padding white.
        std::string bits;
        for (int y = 0; y < 3; ++y) {
            std::string row(4, '\xFF');
            for (int x = 0; x < 21; ++x)
                if (image.pixel(x, y) == qRgb(0, 0, 0))
                    row[size_t(x / 8)] = char(uint8_t(row[size_t(x / 8)]) & ~(0x80 >> (x % 8)));
            bits += row;
        }
        const std::string picture = le16(12) + le16(21) + le16(3) + le16(32) + le16(21) + bits;
        const std::string expected = mgc_file({{"Apple", "red\r\nround", bar_picture},
                                               {"Banana", "long and yellow", ""},
                                               {"Cherry", "small, with a kiwi stone", picture}});
        const QByteArray written = bytes_of(path);
        QCOMPARE(written, QByteArray(expected.data(), qsizetype(expected.size())));
        cardfile_document read;
        QCOMPARE(read.load(QFile::encodeName(path).constData()), document_load::loaded);
        QCOMPARE(placed(path, 2), QRect(32, 21, 21, 3));
        QCOMPARE(pixels_of(read, 2), image);
        QCOMPARE(card_store_cards(path),
                 QStringList({"Apple: red\r\nround", "Banana: long and yellow", "Cherry: small, with a kiwi stone"}));

        while (w->undo_stack()->canUndo()) w->undo_stack()->undo();
        QVERIFY(w->pictures()->current_picture().isNull());
        QVERIFY(w->save_to(path));
        QCOMPARE(bytes_of(path), before);
        while (w->undo_stack()->canRedo()) w->undo_stack()->redo();
        QVERIFY(w->save_to(path));
        QCOMPARE(bytes_of(path), written);
    }
};

QTEST_MAIN(picture_tests)
#include "picture_tests.moc"
