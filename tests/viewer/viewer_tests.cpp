// tavrin-cards on the offscreen platform, driven as a user drives it: keys
// into the list, the find field and the card text, answers to its questions,
// and the bytes of the files it writes.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSize>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUndoStack>
#include <functional>

#include "cards/cardfile.h"
#include "cards/cardfile_document.h"
#include "tests/cards/card_bytes.h"
#include "tests/cards/faulty_stream.h"
#include "tests/support/file_faults.h"
#include "tests/viewer/viewer_files.h"
#include "viewer/card_metafile.h"
#include "viewer/card_model.h"
#include "viewer/card_picture.h"
#include "viewer/card_printer.h"
#include "viewer/card_text.h"
#include "viewer/card_view.h"
#include "viewer/index_dialog.h"
#include "viewer/main_window.h"
#include "viewer/page_setup.h"
#include "viewer/picture_actions.h"

namespace {

using card_bytes::le16;
using card_bytes::le32;
using viewer_files::bar_picture;
using viewer_files::bytes_of;
using viewer_files::mgc_file;
using viewer_files::when_modal;

// Types text character by character, as a keyboard with these letters would.
void type(QWidget* widget, const QString& text) {
    // A character beyond U+FFFF is two UTF-16 units in a QString. Both go into one key event,
    // since half a pair is no character: U+1F600 gives one press and release, and k moves on by 2.
    for (qsizetype k = 0; k < text.size();) {
        const qsizetype length = text[k].isHighSurrogate() ? 2 : 1;
        const QString one = text.mid(k, length);
        // The letter travels in the event's text while the key code stays unknown, so the widget
        // has to take what was typed from the text. That lets a test type letters that have no key
        // code of their own here.
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, one, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, one, Qt::NoModifier);
        k += length;
    }
}

// Clicks the button of a message box whose text holds label.
void click_labelled(QWidget* box, const QString& label) {
    // The cast gives null for a dialog of another kind. QVERIFY then records the failure and
    // returns from this helper, not from the test that armed it.
    auto* message = qobject_cast<QMessageBox*>(box);
    QVERIFY(message);
    // The & that marks a button's shortcut letter is taken out before comparing, so a label
    // matches wherever that mark stands. Part of the label is enough, and the first button that
    // holds it is clicked.
    for (QAbstractButton* b : message->buttons())
        if (b->text().remove('&').contains(label)) return b->click();
    QFAIL(qPrintable("no button " + label));
}

// Runs a program as another user of the file would, and waits for it.
void run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    // False also when the program could not be started, so a missing tool fails here and not at
    // the exit code. The wait blocks without running the test's event loop, so a window hears of
    // what the program did once the caller turns to its events again.
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
}

// Answers a message box by its standard button. The box must have that button, as button() returns
// null for one it was not given; buttons with a text of their own are reached through
// click_labelled instead.
void press(QWidget* box, QMessageBox::StandardButton which) {
    auto* message = qobject_cast<QMessageBox*>(box);
    QVERIFY(message);
    message->button(which)->click();
}

// ---- Pictures, encoded here from an image of the test's own ---------------

uint32_t le32_at(const std::string& s, size_t at) {
    // Each byte passes through uint8_t first: char may be signed, and 0xFF would then widen to
    // 0xFFFFFFFF and cover the higher bytes. Little-endian, so 28 00 00 00 reads as 40. The string
    // must reach at + 3.
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

// A picture of w x h pixels whose colours come from palette, in a pattern
// that tells rows, columns and both ends apart.
QImage pattern(int w, int h, const std::vector<QRgb>& palette) {
    // The format keeps alpha, so the palette's colours must carry it, as those of qRgb do. With
    // four colours the top row takes the indices 0, 3, 2, 1 and repeats, the second is 3
    // throughout and the third runs 2, 3, 0, 1, so a flipped or shifted picture does not match.
    // The palette must not be empty, as the index is taken modulo its size.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, palette[size_t((x * 7 + y * 3 + x * y) % int(palette.size()))]);
    return image;
}

// The first index of exactly this colour, alpha included. A colour that is not in the palette
// gives palette.size(), which is no valid index, so images must be drawn from the same palette
// that they are encoded with.
int index_in(const std::vector<QRgb>& palette, QRgb c) {
    return int(std::find(palette.begin(), palette.end(), c) - palette.begin());
}

// Rows of packed palette indices of bits each, padded to a multiple of pad bytes.
std::string packed_rows(const QImage& image, const std::vector<QRgb>& palette, int bits, int pad, bool bottom_up) {
    std::string out;
    // The bits of a row rounded up to whole units of pad bytes. 21 pixels of 1 bit padded to 2
    // bytes take (21 + 15) / 16 * 2 = 4 bytes; 33 pixels of 1 bit padded to 4 bytes take 8.
    const int stride = (image.width() * bits + pad * 8 - 1) / (pad * 8) * pad;
    for (int r = 0; r < image.height(); ++r) {
        const int y = bottom_up ? image.height() - 1 - r : r;
        // Starts as zeros because the indices are ORed in; whatever lies past the last pixel stays
        // zero as padding.
        std::string row(size_t(stride), '\0');
        for (int x = 0; x < image.width(); ++x) {
            // The leftmost pixel takes the highest bits of its byte: at 4 bits, x = 0 is shifted
            // by 4 and x = 1 by 0; at 1 bit, x = 2 is shifted by 5. This holds for depths that
            // divide 8, so that no pixel straddles two bytes.
            const int bit = x * bits;
            row[size_t(bit / 8)] =
                char(uint8_t(row[size_t(bit / 8)]) | index_in(palette, image.pixel(x, y)) << (8 - bits - bit % 8));
        }
        out += row;
    }
    return out;
}

std::string colour_table(const std::vector<QRgb>& palette, bool triples) {
    std::string out;
    // Windows keeps its colours blue first. Core headers take three bytes an entry, info headers
    // four with the last one zero, so a reader that takes the wrong size drifts off from the
    // second entry on.
    for (QRgb c : palette) {
        out += char(qBlue(c));
        out += char(qGreen(c));
        out += char(qRed(c));
        if (!triples) out += '\0';
    }
    return out;
}

// A core header's colour table always has an entry for each index.
std::vector<QRgb> full_table(std::vector<QRgb> palette, int bits) {
    // The palette is a copy, so the caller's own stays short. The indices already given stay
    // valid, because the black filler goes behind them: four colours at 8 bits become 256 entries,
    // 768 bytes as triples.
    palette.resize(size_t(1) << bits, qRgb(0, 0, 0));
    return palette;
}

std::string dib_core(const QImage& image, const std::vector<QRgb>& palette, int bits) {
    // A core header is 12 bytes with 16-bit width and height, and its rows run from the bottom.
    // The pixels are looked up in the short palette and the table written is the full one, which
    // agree on every index used. A 4 x 2 picture of 1 bit comes to 12 + 6 + 8 = 26 bytes.
    return le32(12) + le16(uint16_t(image.width())) + le16(uint16_t(image.height())) + le16(1) + le16(uint16_t(bits)) +
           colour_table(full_table(palette, bits), true) + packed_rows(image, palette, bits, 4, true);
}

std::string dib_info(const QImage& image, const std::vector<QRgb>& palette, int bits, bool top_down) {
    // A negative height marks rows that run from the top; the cast stores it as two's complement,
    // -3 as 0xFFFFFFFD. The count of colours used is written out, so a 4-bit picture of four
    // colours carries 4 table entries and not 16. Without a table, above 8 bits, the count is 0.
    std::string header = le32(40) + le32(uint32_t(image.width())) +
                         le32(uint32_t(top_down ? -image.height() : image.height())) + le16(1) + le16(uint16_t(bits)) +
                         le32(0) + le32(0) + le32(0) + le32(0) + le32(bits <= 8 ? uint32_t(palette.size()) : 0) +
                         le32(0);
    // Up to 8 bits the colour table follows the header and the rows hold indices. Deeper pictures
    // have no table and carry their colours in the rows below.
    if (bits <= 8) return header + colour_table(palette, false) + packed_rows(image, palette, bits, 4, !top_down);
    std::string rows;
    // Rows end on a 4-byte boundary: 5 pixels of 24 bits are 15 bytes of colour in a row of 16,
    // and 3 pixels of 32 bits fill 12 exactly.
    const int stride = (image.width() * bits + 31) / 32 * 4;
    for (int r = 0; r < image.height(); ++r) {
        const int y = top_down ? r : image.height() - 1 - r;
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            row += std::string{char(qBlue(c)), char(qGreen(c)), char(qRed(c))};
            // The fourth byte is filler and not alpha. The expected images are opaque, so a reader
            // that took this zero for alpha would show nothing and fail.
            if (bits == 32) row += '\0';
        }
        row.resize(size_t(stride), '\0');
        rows += row;
    }
    return header + rows;
}

// A 16-bit Windows bitmap record and its bits, rows padded to 16 bits;
// planar bitmaps hold each row's planes one after the other.
std::string ddb(const QImage& image, const std::vector<QRgb>& palette, int planes, int bits, bool with_pointer) {
    // Device bitmaps round a row to 2 bytes where a DIB rounds to 4: 7 pixels of 4 bits are 28
    // bits, so 4 bytes. For several planes this is the length of one plane's row.
    const int stride = (image.width() * bits + 15) / 16 * 2;
    // Type, width, height and bytes per row are 16-bit words, planes and depth single bytes: 10 in
    // all. The variant with the bits pointer adds 4 more, 14, before the pixels begin.
    std::string out = le16(0) + le16(uint16_t(image.width())) + le16(uint16_t(image.height())) +
                      le16(uint16_t(stride)) + char(planes) + char(bits) + (with_pointer ? le32(0) : std::string());
    if (planes == 1) return out + packed_rows(image, palette, bits, 2, false);
    // Plane p holds bit p of each pixel's index: index 9, binary 1001, sets the pixel's bit in
    // planes 0 and 3. The planes of a row stand together before the next row starts, so 19 x 6
    // pixels in 4 planes take 4 * 4 * 6 = 96 bytes.
    for (int y = 0; y < image.height(); ++y)
        for (int p = 0; p < planes; ++p) {
            std::string row(size_t(stride), '\0');
            for (int x = 0; x < image.width(); ++x)
                if ((index_in(palette, image.pixel(x, y)) >> p) & 1)
                    row[size_t(x / 8)] = char(uint8_t(row[size_t(x / 8)]) | 0x80 >> (x % 8));
            out += row;
        }
    return out;
}

// An RRG card whose static object is a picture of that class.
document_card static_picture_card(const std::string& picture_class, const std::string& data) {
    document_card card;
    // The block is made with an empty text, so it ends in nothing but the two bytes of the text's
    // length. Cutting them off leaves the part that a document_card keeps as its object; the
    // card's title and text stay as a new card has them.
    const std::string block = card_bytes::rrg_block(1, card_bytes::static_object(picture_class, data), 2, "");
    card.object = block.substr(0, block.size() - 2);
    return card;
}

// Bit 0 of an index stands for red, bit 1 for green, bit 2 for blue, and from 9 on the bright
// colours follow. All sixteen differ, so index_in finds the very index a pixel was drawn with, and
// all are opaque, so they compare equal to the pixels of a decoded picture.
const std::vector<QRgb> windows_16 = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                                      0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                      0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
// A bitmap of 4 planes names a 16-colour display's own colours: the fourth
// plane is the intensity, so 7 is dark grey and 8 light grey.
const std::vector<QRgb> planes_16 = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                                     0xFF008080, 0xFF808080, 0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                     0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
}  // namespace

// Qt Test runs init() before and cleanup() after each test and each row of its data. dir_ lives as
// long as the class, so the files of one test are still there in the next: write() replaces a file
// of the same name, but QFile::copy refuses to, so a copied fixture needs a name that no other
// test uses. window_ does not own the window and turns null when it is deleted.
class viewer_tests : public QObject, private viewer_files::window_fixture {
    Q_OBJECT

private:
    QString fruit() {
        // Tests lean on this content: the titles are in alphabetical order, Apple alone has a
        // picture and two lines, and "kiwi" stands in Cherry's text before the card titled Kiwi.
        // Each call writes the file anew, so a test starts from the same bytes whatever an earlier
        // one saved.
        return write("fruit.crd", mgc_file({{"Apple", "red\r\nround", bar_picture},
                                            {"Banana", "long and yellow", ""},
                                            {"Cherry", "small, with a kiwi stone", ""},
                                            {"Kiwi", "brown outside", ""}}));
    }
    // Read from the widgets and not from the model, so a comparison shows what the user sees. Line
    // breaks come back as LF here, where the file holds CR LF.
    QString shown_text() const { return window_->card()->text_edit()->toPlainText(); }
    QString shown_title() const { return window_->card()->title_label()->text(); }

private slots:
    void init() {
        // Settings go to a folder below the temporary one, so that a run neither reads nor changes
        // those of the user who starts it.
        qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toLocal8Bit());
        // The settings outlast a test just as dir_ does. The page setup is taken out before each
        // one so that margins or paper saved earlier cannot change a later layout; other entries,
        // such as recent_files, stay.
        QSettings().remove("Page Setup");
    }
    void cleanup() {
        if (window_) {
            // Without this, closing a window with edits would ask whether to save them, and no one
            // is there to answer. Marking the stack clean makes the close go through even when a
            // test stopped half way.
            window_->undo_stack()->setClean();
            window_->close();
        }
        // One turn of the event loop lets a deletion that the close put off take place before the
        // next test makes its window.
        QTest::qWait(1);
    }

    void opens_a_cardfile_with_its_picture() {
        main_window* w = open(fruit());
        QVERIFY(w);
        QCOMPARE(w->model()->rowCount(), 4);
        QCOMPARE(w->model()->title(2), QString("Cherry"));
        QCOMPARE(shown_title(), QString("Apple"));
        // The card's CR LF reaches the editor as a single LF.
        QCOMPARE(shown_text(), QString("red\nround"));
        QVERIFY(w->windowTitle().contains("fruit.crd"));
        QVERIFY(!w->isWindowModified());
        auto* picture = w->card()->findChild<QLabel*>("card_picture");
        QVERIFY(picture && picture->isVisible());
        const QImage image = picture->pixmap().toImage();
        // The pixmap must hold a decoded picture before its pixels mean anything, as pixel() has
        // nothing to read in a null image.
        QVERIFY(!image.isNull());
        // The top row is set, the bottom one is not.
        QVERIFY(qAlpha(image.pixel(0, 0)) > 0);
        // The lower row of bar_picture is FF FF, white, and it is left transparent so that the
        // card's own ground shows through.
        QCOMPARE(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
        // Opened files are offered again under Open Recent.
        QCOMPARE(QSettings().value("recent_files").toStringList().value(0),
                 QFileInfo(dir_.filePath("fruit.crd")).absoluteFilePath());
        // Banana has no picture. The label is hidden and not deleted, which is why the pointer
        // found above can still be asked.
        w->go_to(1);
        QVERIFY(!picture->isVisible());
    }

    void shows_pictures_and_objects_data() {
        QTest::addColumn<QString>("fixture");
        // The card counts from 0 within the fixture. image tells whether a picture is drawn at
        // all, label what text goes with it, and place is the rectangle on the card in the file's
        // pixels.
        QTest::addColumn<int>("card");
        QTest::addColumn<bool>("image");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRect>("place");
        QTest::newRow("MGC bitmap") << "picture.crd" << 0 << true << "" << QRect(10, 20, 16, 2);
        QTest::newRow("MGC bitmap, no text") << "picture_only.crd" << 0 << true << "" << QRect(10, 20, 16, 2);
        QTest::newRow("RRG static bitmap") << "rrg_static.crd" << 1 << true << "" << QRect(10, 20, 16, 2);
        QTest::newRow("RRG linked, shown as a DIB") << "rrg_linked.crd" << 0 << true << "" << QRect(10, 20, 16, 2);
        // These metafiles hold no record but their end: drawn, and empty.
        QTest::newRow("RRG embedded, shown as a metafile")
            << "rrg_embedded.crd" << 0 << true << "" << QRect(10, 20, 16, 2);
        QTest::newRow("RRG static metafile") << "rrg_static.crd" << 2 << true << "" << QRect(10, 20, 16, 2);
    }
    void shows_pictures_and_objects() {
        QFETCH(QString, fixture);
        QFETCH(int, card);
        QFETCH(bool, image);
        QFETCH(QString, label);
        QFETCH(QRect, place);
        cardfile_document document;
        const QByteArray path = QFile::encodeName(QStringLiteral(TAVRIN_CARD_FIXTURES "/") + fixture);
        QCOMPARE(document.load(path.constData()), document_load::loaded);
        // Called without a window, so this checks the decoding alone. The last argument is the
        // colour for the black of a monochrome bitmap.
        const card_picture picture = picture_of(document.kind(), document.card(size_t(card)), qRgb(0, 0, 0));
        QVERIFY(picture.present);
        QCOMPARE(!picture.image.isNull(), image);
        QCOMPARE(picture.label, label);
        // The row's name decides whether the pixels are checked: those with "metafile" in it have
        // an image with nothing drawn on it. Renaming a row can thus add or drop the checks of
        // size and colour.
        if (image && !QString(QTest::currentDataTag()).contains("metafile")) {
            QCOMPARE(picture.image.size(), QSize(16, 2));
            // The fixtures' pictures all hold black and white pixels.
            QSet<QRgb> colours;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 16; ++x) colours.insert(picture.image.pixel(x, y));
            // Both kinds of pixel have to turn up among the 32; a picture decoded as one flat
            // colour would have the right size and still be wrong.
            QCOMPARE(colours.size(), 2);
        }
        QCOMPARE(picture.place, place);
        QCOMPARE(picture.line_pixels, 16);
    }

    // ---- Pictures put on cards ----------------------------------------------

    // The bits of an MGC card's picture, decoded here: each row padded to 16
    // bits, a clear bit black. Also checks that the padding is white.
    static std::vector<std::vector<bool>> stored_black(const document_card& card, const card_picture_place& place) {
        // The same rounding as in ddb: 21 pixels take 4 bytes, so bits 21 to 31 of each row are
        // padding. The loop runs to the end of the stride and not of the width, to see those bits
        // too.
        const size_t stride = (place.width + 15) / 16 * 2;
        std::vector<std::vector<bool>> black(place.height, std::vector<bool>(place.width));
        for (uint32_t y = 0; y < place.height; ++y)
            for (uint32_t x = 0; x < stride * 8; ++x) {
                // Bit 7 of a byte is the leftmost pixel. A padding bit found clear makes the
                // function return an empty result, which no picture of some height equals, so
                // callers fail without a check of their own.
                const bool set = (uint8_t(card.object[place.data_offset + y * stride + x / 8]) >> (7 - x % 8)) & 1;
                if (x < place.width)
                    black[y][x] = !set;
                else if (!set)
                    return {};
            }
        return black;
    }
    static void accept_picture(QWidget* dialog, const char* method, QSize preview) {
        // method is the object name of a choice in the dialog, such as "thresholded" or
        // "dithered". The size of the preview is compared after the choice is clicked, and OK
        // comes last because it closes the dialog.
        auto* choice = dialog->findChild<QAbstractButton*>(method);
        QVERIFY(choice);
        choice->click();
        auto* shown = dialog->findChild<QLabel*>("preview");
        QVERIFY(shown);
        // The preview has the size that the picture will have on the card, so this also shows
        // whether it was scaled: 21 x 3 stays as it is, 640 x 352 becomes 320 x 176.
        QCOMPARE(shown->pixmap().size(), preview);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }

    void inserts_a_picture_from_a_file() {
        // Black, white, a dark and a light grey, and a transparent pixel,
        // which shows the white of the card; 21 pixels wide, so that a row
        // needs padding.
        QImage image(21, 3, QImage::Format_ARGB32);
        std::vector<std::vector<bool>> black(3, std::vector<bool>(21));
        // The last shade is black with no opacity. A conversion that ignored alpha would turn it
        // into a black pixel, where the card's white is expected.
        const QRgb shades[] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(40, 40, 40), qRgb(220, 220, 220),
                               qRgba(0, 0, 0, 0)};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 21; ++x) {
                // The top row starts with k = 0, 2, 4, 1, 3: black, dark grey, transparent, white,
                // light grey. By the threshold that becomes black, black, white, white, white. The
                // factor x * y makes the rows differ, so a shifted row is noticed.
                const int k = (x * 2 + y * 3 + x * y) % 5;
                image.setPixel(x, y, shades[k]);
                black[size_t(y)][size_t(x)] = k == 0 || k == 2;
            }
        // PNG keeps both the exact colours and the alpha, which this test depends on.
        const QString png = dir_.filePath("bits.png");
        QVERIFY(image.save(png));
        const QString path = fruit();
        const QByteArray before = bytes_of(path);
        main_window* w = open(path);
        QVERIFY(w);
        w->go_to(1);
        // Armed before the call that opens the dialog: insert_file does not return until the
        // dialog is closed, and the timer of when_modal fires inside the dialog's own event loop.
        when_modal([](QWidget* dialog) { accept_picture(dialog, "thresholded", QSize(21, 3)); });
        QVERIFY(w->pictures()->insert_file(png));
        QVERIFY(w->save_to(path));

        cardfile_document read;
        // From here on the checks use the file as read back from disk, so an error in writing
        // shows as well as one in converting.
        QCOMPARE(read.load(QFile::encodeName(path).constData()), document_load::loaded);
        const document_card& card = read.card(1);
        card_picture_place place;
        QVERIFY(card_picture_of(read.kind(), reinterpret_cast<const uint8_t*>(card.object.data()), card.object.size(),
                                &place));
        QCOMPARE(place.format, card_picture_place::picture_format::mgc_bitmap);
        // An inserted picture starts at the card's top left corner and keeps its own size when it
        // fits.
        QCOMPARE(QRect(place.left, place.top, int(place.width), int(place.height)), QRect(0, 0, 21, 3));
        QCOMPARE(place.data_size, size_t(4 * 3));
        // Ten bytes stand before the bits: the five 16-bit words that bar_picture is also built
        // from, for size, width, height and place. With 3 rows of 4 bytes the object is 22 bytes
        // long.
        QCOMPARE(card.object.size(), size_t(10 + 4 * 3));
        QVERIFY(stored_black(card, place) == black);
        // Banana's part before the text grew from 2 to 22 bytes, so its own text and the data of
        // every later card lie 20 bytes further on. Reading this text and Cherry's shows that the
        // index offsets moved along.
        QCOMPARE(read.text(1), std::string("long and yellow"));
        QCOMPARE(read.text(2), std::string("small, with a kiwi stone"));
        // The card store's reader of card lists steps over it to the texts.
        CARDFILE* file = OPEN_CARDFILE(QFile::encodeName(path).constData(), 0);
        QVERIFY(file && file->status == 0);
        // The read returns 0 for success; it has to pass over the inserted bytes correctly to find
        // the cards behind them.
        QCOMPARE(READ_CARDFILE(file, 0), int16_t(0));
        QCOMPARE(file->card_count, int16_t(4));
        CLOSE_CARDFILE(file);
        // What the window shows is the same picture.
        const QImage shown = w->pictures()->current_picture();
        QCOMPARE(shown.size(), QSize(21, 3));
        // Compared as black or not black, since the stored picture has no greys left to compare
        // with the original shades.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 21; ++x)
                QCOMPARE(shown.pixel(x, y) == qRgb(0, 0, 0), bool(black[size_t(y)][size_t(x)]));

        w->undo_stack()->undo();
        QVERIFY(w->save_to(path));
        // Equal in every byte: undo puts back the two zero bytes of a card without a picture, and
        // with them the old offsets.
        QCOMPARE(bytes_of(path), before);
    }

    // Copy, Save as PNG and Delete on a card's picture, and Undo of Delete.
    void copies_saves_and_deletes_a_picture() {
        const QString path = fruit();
        const QByteArray before = bytes_of(path);
        main_window* w = open(path);
        QVERIFY(w);
        w->go_to(0);
        // The bar picture: a black row over a white one.
        auto check = [](const QImage& image) {
            // QCOMPARE leaves a failing function by a plain return, so a lambda that uses it must
            // return nothing. A failure ends this check, and the test goes on with its next
            // statement.
            QCOMPARE(image.size(), QSize(16, 2));
            for (int x = 0; x < 16; ++x) {
                // QColor drops the alpha of a QRgb. A fully transparent pixel stored as 0 would
                // read as black, so the lower row passes only where white was really written.
                QCOMPARE(QColor(image.pixel(x, 0)), QColor(Qt::black));
                QCOMPARE(QColor(image.pixel(x, 1)), QColor(Qt::white));
            }
        };
        QVERIFY(w->pictures()->copy());
        check(QApplication::clipboard()->image());
        const QString png = dir_.filePath("bar.png");
        QVERIFY(w->pictures()->save_png(png));
        check(QImage(png));
        // A file that cannot be written is told and leaves nothing.
        when_modal([](QWidget* box) { press(box, QMessageBox::Ok); });
        // The folder "missing" does not exist, so the file cannot be created. The call waits for
        // the message box that was armed just before and then returns false.
        QVERIFY(!w->pictures()->save_png(dir_.filePath("missing/bar.png")));

        QVERIFY(w->pictures()->remove());
        QVERIFY(w->save_to(path));
        cardfile_document read;
        QCOMPARE(read.load(QFile::encodeName(path).constData()), document_load::loaded);
        // A card without a picture still has the 16-bit size word, with the value zero. An object
        // left wholly empty would make the text length be read in its place.
        QCOMPARE(read.card(0).object, le16(0));
        QCOMPARE(read.text(0), std::string("red\r\nround"));
        QVERIFY(w->pictures()->current_picture().isNull());
        w->undo_stack()->undo();
        // The picture comes back from the undo command and not from the file, which was saved
        // without it.
        check(w->pictures()->current_picture());
        QVERIFY(w->save_to(path));
        QCOMPARE(bytes_of(path), before);
    }

    // Move Picture: the arrow keys move it, within the card, as one undo.
    void moves_a_picture_with_the_arrow_keys() {
        const QString path = fruit();
        const QByteArray before = bytes_of(path);
        main_window* w = open(path);
        QVERIFY(w);
        w->go_to(0);
        // Reads the place from the saved file and not from the window. (-1, -1) stands for a file
        // or picture that could not be read; the places expected below are never negative, so such
        // a failure cannot pass for a match.
        auto placed = [&path]() {
            cardfile_document read;
            if (read.load(QFile::encodeName(path).constData()) != document_load::loaded) return QPoint(-1, -1);
            const document_card& card = read.card(0);
            card_picture_place place;
            if (!card_picture_of(read.kind(), reinterpret_cast<const uint8_t*>(card.object.data()), card.object.size(),
                                 &place))
                return QPoint(-1, -1);
            return QPoint(place.left, place.top);
        };
        // The keys go to the card's text, where the user's focus is; with Move Picture on they are
        // taken there for the picture.
        QWidget* text = w->card()->text_edit();
        w->pictures()->move_mode()->setChecked(true);
        QTest::keyClick(text, Qt::Key_Right);
        QTest::keyClick(text, Qt::Key_Right);
        // A plain arrow moves the picture by 1 pixel, one with Shift by 8. From (8, 4), two steps
        // right and one large step down lead to (10, 12).
        QTest::keyClick(text, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(shown_text(), QString("red\nround"));  // the keys did not reach the text
        QCOMPARE(w->undo_stack()->count(), 1);          // one move, to be undone at once
        QVERIFY(w->save_to(path));
        QCOMPARE(placed(), QPoint(10, 12));
        // Bounded by the card: 320 x 176 less the picture's 16 x 2.
        QVERIFY(w->pictures()->move_by(1000, 1000));
        // At the corner nothing is left to move, so this reports false and adds no undo step. The
        // call before it returned true although it was cut short, since the picture did move, from
        // (10, 12) to (304, 174).
        QVERIFY(!w->pictures()->move_by(1, 1));
        QVERIFY(w->save_to(path));
        QCOMPARE(placed(), QPoint(304, 174));
        // 50 steps of 8 are 400 pixels where 304 are left, so the later ones run against the edge
        // and the place stays at 0. The single step up then takes 174 to 166.
        for (int k = 0; k < 50; ++k) QTest::keyClick(text, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(text, Qt::Key_Up, Qt::ShiftModifier);
        QVERIFY(w->save_to(path));
        QCOMPARE(placed(), QPoint(0, 166));
        // Moving past the edge must not crop the picture: its size stays as it was while its place
        // is bounded.
        QCOMPARE(w->pictures()->current_picture().size(), QSize(16, 2));
        // A save ends a move (Qt merges no command into the saved state);
        // undone, the file is as it was.
        QCOMPARE(w->undo_stack()->count(), 3);
        while (w->undo_stack()->canUndo()) w->undo_stack()->undo();
        QVERIFY(w->save_to(path));
        QCOMPARE(bytes_of(path), before);
        // Off again, the arrows move in the text.
        w->pictures()->move_mode()->setChecked(false);
        // Everything has been undone at this point, so three steps wait to be redone. An arrow
        // that still moved the picture would push a new step, and the undo stack would drop those
        // three; the count and canRedo below show that none was pushed.
        QTest::keyClick(text, Qt::Key_Right);
        QCOMPARE(w->undo_stack()->count(), 3);
        QVERIFY(w->undo_stack()->canRedo());
    }

    // A pasted picture too large for the card is made smaller to fit, and
    // dithered grey keeps its shade.
    void pastes_a_picture_dithered_to_fit_the_card() {
        // Exactly twice the card's 320 x 176 both ways, so that scaling by a half fits it without
        // changing its shape.
        QImage grey(640, 352, QImage::Format_RGB32);
        grey.fill(qRgb(128, 128, 128));
        QApplication::clipboard()->setImage(grey);
        const QString path = fruit();
        main_window* w = open(path);
        QVERIFY(w);
        w->go_to(0);
        // Mid grey is the case where the methods differ most: a threshold makes it all black or
        // all white, while dithering mixes both.
        when_modal([](QWidget* dialog) { accept_picture(dialog, "dithered", QSize(320, 176)); });
        QVERIFY(w->pictures()->paste());
        QVERIFY(w->save_to(path));
        cardfile_document read;
        QCOMPARE(read.load(QFile::encodeName(path).constData()), document_load::loaded);
        card_picture_place place;
        const document_card& card = read.card(0);
        QVERIFY(card_picture_of(read.kind(), reinterpret_cast<const uint8_t*>(card.object.data()), card.object.size(),
                                &place));
        QCOMPARE(QSize(int(place.width), int(place.height)), QSize(320, 176));
        const auto black = stored_black(card, place);
        // stored_black returns nothing when the padding is wrong. Here a row of 320 pixels fills
        // its 40 bytes without any padding.
        QVERIFY(!black.empty());
        long count = 0;
        for (const auto& row : black) count += std::count(row.begin(), row.end(), true);
        // Of 56,320 pixels, between 22,528 and 33,792 may be black. The range leaves room for
        // different ways of dithering and still rules out a picture of one colour.
        QVERIFY2(count > 320 * 176 * 4 / 10 && count < 320 * 176 * 6 / 10, qPrintable(QString::number(count)));
        // Undo gives the old picture back.
        w->undo_stack()->undo();
        QCOMPARE(w->pictures()->current_picture().size(), QSize(16, 2));

        // An empty clipboard, and a file of the other kind, are told.
        QApplication::clipboard()->clear();
        when_modal([](QWidget* box) { press(box, QMessageBox::Ok); });
        QVERIFY(!w->pictures()->paste());
        w->undo_stack()->setClean();
    }

    // On an RRG file a picture becomes a static object holding a colour DIB,
    // with an object ID above every one the file holds.
    void puts_a_colour_picture_on_an_rrg_card() {
        const std::vector<QRgb> colours = {qRgb(255, 0, 0), qRgb(0, 128, 255), qRgb(10, 200, 30), qRgb(255, 255, 255)};
        const QImage image = pattern(5, 3, colours);
        QApplication::clipboard()->setImage(image);
        const QString path = dir_.filePath("garden.crd");
        QVERIFY(QFile::copy(QStringLiteral(TAVRIN_CARD_FIXTURES "/rrg_static.crd"), path));
        // The copy takes over the fixture's permissions, and a source tree may be read-only.
        // Without the right to write, the save below could not replace the file in place.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = bytes_of(path);
        main_window* w = open(path);
        QVERIFY(w);
        w->go_to(0);
        // No when_modal is armed: an RRG card takes the colours as they are, so neither the
        // question about the kind of file nor the choice of a black and white method is expected.
        QVERIFY(w->pictures()->paste());
        QVERIFY(w->save_to(path));
        cardfile_document read;
        QCOMPARE(read.load(QFile::encodeName(path).constData()), document_load::loaded);
        const document_card& card = read.card(0);
        card_picture_place place;
        QVERIFY(card_picture_of(read.kind(), reinterpret_cast<const uint8_t*>(card.object.data()), card.object.size(),
                                &place));
        QCOMPARE(place.format, card_picture_place::picture_format::dib);
        // The object's rectangle on the card has the size of the image in pixels and starts at the
        // corner.
        QCOMPARE(QRect(place.left, place.top, place.right - place.left, place.bottom - place.top), QRect(0, 0, 5, 3));
        // The DIB, decoded here: a 40-byte header, 24 bits, rows from the bottom.
        const std::string dib = card.object.substr(place.data_offset, place.data_size);
        // The offsets are those of an info header: its own size at 0, the width at 4, the height
        // at 8 and the bits per pixel at 14. A positive height means that the rows run from the
        // bottom.
        QCOMPARE(le32_at(dib, 0), 40u);
        QCOMPARE(le32_at(dib, 4), 5u);
        QCOMPARE(le32_at(dib, 8), 3u);
        QCOMPARE(uint8_t(dib[14]), uint8_t(24));
        // 5 pixels of 3 bytes make 15, padded to 16, and there are 3 such rows. At 24 bits no
        // colour table lies between the header and the rows, so the whole is 88 bytes.
        QCOMPARE(dib.size(), size_t(40 + 16 * 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // The top row is stored last: y = 0 begins at 40 + 2 * 16 = 72, so the pixel (1,
                // 0) is at 75. Its bytes are blue, green, red, which is why qRgb takes them from
                // the back.
                const size_t at = 40 + size_t(2 - y) * 16 + size_t(x) * 3;
                QCOMPARE(qRgb(uint8_t(dib[at + 2]), uint8_t(dib[at + 1]), uint8_t(dib[at])), image.pixel(x, y));
            }
        // A new ID, and the header follows it.
        uint32_t highest = 0;
        const QByteArray old_bytes = before;
        cardfile_document old;
        // The file as it was before the paste, taken from memory since the one on disk has been
        // replaced.
        QCOMPARE(old.load_bytes(std::string(old_bytes.constData(), size_t(old_bytes.size()))), document_load::loaded);
        // An object's ID is the 32-bit number at byte 2 of what the card stores, so it can be read
        // from 6 bytes up. Cards without an object are shorter and are passed over.
        for (size_t k = 0; k < old.size(); ++k)
            if (old.card(k).object.size() >= 6) highest = std::max(highest, le32_at(old.card(k).object, 2));
        const QByteArray after = bytes_of(path);
        QCOMPARE(le32_at(card.object, 2), highest + 1);
        // The header keeps the last ID given, right behind the three letters of the signature.
        QCOMPARE(le32_at(std::string(after.constData(), size_t(after.size())), 3), highest + 1);
        // Undone, the card is as it was; the header keeps the ID once given,
        // so that it is not given again to another object.
        w->undo_stack()->undo();
        QVERIFY(w->save_to(path));
        QByteArray undone = bytes_of(path);
        QCOMPARE(le32_at(std::string(undone.constData(), size_t(undone.size())), 3), highest + 1);
        // Puts the old ID back into bytes 3 to 6 of the copy in memory, so that the comparison
        // proves everything else in the file to be unchanged.
        undone.replace(3, 4, before.mid(3, 4));
        QCOMPARE(undone, before);
        // The save took place with the paste undone, so that position of the undo stack is now the
        // clean one.
        QVERIFY(w->undo_stack()->isClean());
    }

    // Each kind of bitmap is drawn pixel for pixel as the test encoded it.
    void draws_every_kind_of_bitmap_data() {
        QTest::addColumn<QString>("picture_class");
        // Test data travels as QByteArray, which Qt Test can hold in a column without further
        // declaration and which keeps zero bytes. The lambda bytes below makes one from a
        // std::string.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QImage>("expected");
        const std::vector<QRgb> mono = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        // In each of these colours red and blue differ, so a reader that swaps the two cannot
        // pass.
        const std::vector<QRgb> own = {qRgb(12, 34, 56), qRgb(200, 100, 0), qRgb(1, 2, 3), qRgb(90, 250, 30)};
        auto bytes = [](const std::string& s) { return QByteArray::fromStdString(s); };
        // A monochrome bitmap's black is drawn in the text colour, its white not at all.
        QImage mono_shown = pattern(21, 5, mono);
        // White is set to 0, fully transparent, and the comparison of pixels includes alpha; white
        // painted opaque would fail.
        for (int y = 0; y < mono_shown.height(); ++y)
            for (int x = 0; x < mono_shown.width(); ++x)
                if (mono_shown.pixel(x, y) == qRgb(255, 255, 255)) mono_shown.setPixel(x, y, 0);
        // This row and the next hold the same picture and differ by 4 bytes before the bits. A row
        // of 21 pixels also takes 4 bytes, so a reader that mistakes the length of the record is
        // off by one whole row, and the pattern shows it.
        QTest::newRow("BITMAP, 10-byte record")
            << "BITMAP" << bytes(ddb(pattern(21, 5, mono), mono, 1, 1, false)) << mono_shown;
        QTest::newRow("BITMAP, 14-byte record")
            << "BITMAP" << bytes(ddb(pattern(21, 5, mono), mono, 1, 1, true)) << mono_shown;
        // Uses planes_16 and not windows_16, as 7 and 8 trade places between them. The width of 19
        // leaves padding in each plane's row.
        QTest::newRow("BITMAP, 4 planes")
            << "BITMAP" << bytes(ddb(pattern(19, 6, planes_16), planes_16, 4, 1, true)) << pattern(19, 6, planes_16);
        // 7 is odd, so the last pixel of a row shares its byte with filler, and another byte
        // follows to make the row 4 bytes long.
        QTest::newRow("BITMAP, 4 bits per pixel")
            << "BITMAP" << bytes(ddb(pattern(7, 3, windows_16), windows_16, 1, 4, false)) << pattern(7, 3, windows_16);
        // An 8-bit device bitmap's first and last eight indices are the Windows colours.
        QImage ends_image = pattern(9, 4, windows_16);
        // A 14-byte record: 9 x 4 pixels in rows of 10 bytes, one plane of 8 bits. It is written
        // out here because ddb would store the plain index, and the upper eight colours need
        // another one.
        std::string eight_bits = le16(0) + le16(9) + le16(4) + le16(10) + char(1) + char(8) + le32(0);
        for (int y = 0; y < 4; ++y) {
            std::string row(10, '\0');
            for (int x = 0; x < 9; ++x) {
                const int i = index_in(windows_16, ends_image.pixel(x, y));
                // Indices 0 to 7 stay, 8 to 15 become 248 to 255. The top row of the pattern runs
                // 0, 7, 14, 5, 12, 3, 10, 1, 8, so both ends are used.
                row[size_t(x)] = char(i < 8 ? i : 240 + i);
            }
            eight_bits += row;
        }
        QTest::newRow("BITMAP, 8 bits per pixel") << "BITMAP" << bytes(eight_bits) << ends_image;
        QTest::newRow("DIB, 12-byte core header, under 40 bytes")
            << "DIB" << bytes(dib_core(pattern(4, 2, mono), mono, 1)) << pattern(4, 2, mono);
        // Four colours, but a table of 256 entries before the rows: 12 + 768 + 3 * 8 = 804 bytes.
        // A reader that sized the table by the colours in use would start the rows too early.
        QTest::newRow("DIB, core header, 8 bits")
            << "DIB" << bytes(dib_core(pattern(5, 3, own), own, 8)) << pattern(5, 3, own);
        // The header states 4 colours where 4 bits could name 16, so the rows begin after 16 bytes
        // of table and not 64.
        QTest::newRow("DIB, 4 bits, bottom up")
            << "DIB" << bytes(dib_info(pattern(11, 7, own), own, 4, false)) << pattern(11, 7, own);
        // 33 pixels are one more than fit in 4 bytes, so each row takes 8 and a single pixel lies
        // in its second half.
        QTest::newRow("DIB, 1 bit, top down")
            << "DIB" << bytes(dib_info(pattern(33, 3, {own[0], own[1]}), {own[0], own[1]}, 1, true))
            << pattern(33, 3, {own[0], own[1]});
        QTest::newRow("DIB, 24 bits") << "DIB" << bytes(dib_info(pattern(5, 4, own), own, 24, false))
                                      << pattern(5, 4, own);
        QTest::newRow("DIB, 32 bits, top down")
            << "DIB" << bytes(dib_info(pattern(3, 5, own), own, 32, true)) << pattern(3, 5, own);
    }
    void draws_every_kind_of_bitmap() {
        QFETCH(QString, picture_class);
        QFETCH(QByteArray, data);
        QFETCH(QImage, expected);
        // The data is wrapped as a card of its own, so each row goes through the whole way from
        // the stored object to the drawn picture, without a file.
        const card_picture picture = picture_of(
            cardfile_kind::rrg, static_picture_card(picture_class.toStdString(), data.toStdString()), qRgb(0, 0, 0));
        QVERIFY(picture.present);
        // When nothing was drawn, the label goes into the failure message.
        QVERIFY2(!picture.image.isNull(), qPrintable(picture.label));
        QCOMPARE(picture.image.size(), expected.size());
        // Every pixel has to agree exactly, alpha included. Both numbers are printed in
        // hexadecimal, so a swapped channel or a missing alpha can be read off the message.
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                QVERIFY2(picture.image.pixel(x, y) == expected.pixel(x, y),
                         qPrintable(QString("pixel %1, %2: %3, not %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(picture.image.pixel(x, y), 8, 16)
                                        .arg(expected.pixel(x, y), 8, 16)));
    }

    // A metafile of the common records, drawn into 100 x 100 pixels: each
    // shape where its record puts it, in its colours; an unknown record is
    // stepped over, and one that runs past the data ends the drawing.
    void draws_a_metafile() {
        auto rec = [](uint16_t function, const std::vector<uint16_t>& words, const std::string& extra = {}) {
            // A record starts with its length in 16-bit words, which counts the length itself (2
            // words) and the function (1). Two parameters make 5 words, 10 bytes. extra must have
            // an even number of bytes, or the next record would not start where the length says.
            std::string r = le32(uint32_t(3 + words.size() + extra.size() / 2)) + le16(function);
            for (uint16_t w : words) r += le16(w);
            return r + extra;
        };
        const std::vector<QRgb> two = {qRgb(0, 200, 0), qRgb(250, 250, 0)};
        // A chequered square: the first colour at the top left and bottom right, the second at the
        // other two corners. Stretched, each pixel becomes a quadrant of its own, so a picture
        // upside down or mirrored is noticed.
        QImage quad(2, 2, QImage::Format_ARGB32);
        quad.setPixel(0, 0, two[0]), quad.setPixel(1, 0, two[1]), quad.setPixel(0, 1, two[1]),
            quad.setPixel(1, 1, two[0]);
        const std::string dib = dib_info(quad, two, 8, false);
        // Parameters stand last first, as metafiles keep them: {50, 50, 10, 10} is bottom, right,
        // top, left. New objects take the lowest free number, so the order of creation fixes the
        // numbers selected later. The empty pen keeps the shapes without an outline. The DIB's 2 x
        // 2 pixels go to 40 x 40 at (10, 60), quadrants of 20 pixels each. The last record claims
        // 0x7FFF words where one follows, so drawing has to stop there and keep what is already
        // drawn.
        std::string records = rec(0x020B, {0, 0}) + rec(0x020C, {100, 100}) +
                              rec(0x02FC, {0, 0x00FF, 0x0000, 0}) +               // red brush: object 0
                              rec(0x012D, {0}) + rec(0x02FA, {5, 0, 0, 0, 0}) +   // no pen: object 1
                              rec(0x012D, {1}) + rec(0x041B, {50, 50, 10, 10}) +  // rectangle 10,10-50,50
                              rec(0x9999, {1, 2, 3}) +                            // unknown: stepped over
                              rec(0x02FC, {0, 0x0000, 0x00FF, 0}) +               // blue brush: object 2
                              rec(0x012D, {2}) + rec(0x0418, {40, 90, 10, 60}) +  // ellipse 60,10-90,40
                              rec(0x0F43, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 40, 40, 60, 10}, dib) +
                              rec(0x02FA, {0, 4, 0, 0x0000, 0x0000}) + rec(0x012D, {3}) +  // black pen 4 wide
                              rec(0x0214, {95, 0}) + rec(0x0213, {95, 100}) +              // a line along y = 95
                              le32(0x7FFF) + le16(0x041B) + le16(1);                       // runs past the data
        // The metafile's header is 9 words, 18 bytes, which count in the total size; that size too
        // is given in words. The four objects made by the records fit within the 8 announced.
        const std::string header =
            le16(1) + le16(9) + le16(0x300) + le32(uint32_t((18 + records.size()) / 2)) + le16(8) + le32(20) + le16(0);
        // Four 16-bit words come before the metafile's own header and are part of the object's
        // data, so the drawing starts from offset 0 and has to step over these 8 bytes itself.
        const std::string data = le16(8) + le16(100) + le16(100) + le16(0) + header + records;
        // The size asked for equals the window extent of 100 x 100 set by the records, so their
        // coordinates are pixels of the image.
        const QImage image = draw_metafile_picture(data, 0, data.size(), QSize(100, 100));
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(100, 100));
        struct expected_pixel {
            int x, y;
            QRgb colour;
        };
        // 0 means a pixel left fully transparent: the metafile paints its shapes and no ground.
        // (62, 12) lies in the ellipse's box, but 13 pixels from the centre both ways, which is
        // beyond its radius of 15.
        const expected_pixel pixels[] = {
            {30, 30, qRgb(255, 0, 0)},
            {12, 48, qRgb(255, 0, 0)},  // inside the rectangle
            {75, 25, qRgb(0, 0, 255)},  // the ellipse's centre
            {62, 12, 0},                // outside the ellipse, in its box
            {15, 65, two[0]},
            {35, 65, two[1]},
            {15, 85, two[1]},
            {35, 85, two[0]},  // the DIB's quadrants
            {5, 5, 0},
            {95, 5, 0},               // ground
            {80, 95, qRgb(0, 0, 0)},  // the line
        };
        for (const expected_pixel& p : pixels)
            QVERIFY2(image.pixel(p.x, p.y) == p.colour,
                     qPrintable(QString("%1, %2: %3").arg(p.x).arg(p.y).arg(image.pixel(p.x, p.y), 8, 16)));
        // An aid for looking at the result: with the variable set to a folder, the image is saved
        // there. It has no effect on whether the test passes.
        if (qEnvironmentVariableIsSet("TAVRIN_SAVE_PICTURES"))
            image.save(qEnvironmentVariable("TAVRIN_SAVE_PICTURES") + "/metafile.png");
    }

    // A picture that claims 16,384 x 16,384 pixels is drawn within a bound,
    // once per card: typing in its card does not draw it again.
    void a_huge_picture_is_drawn_small_and_once() {
        using card_bytes::rrg_block;
        using card_bytes::static_object;
        const int side = 16384;
        // The colour table is black, then white. Its length is given because it begins with a zero
        // byte, at which a plain literal would end.
        std::string dib = le32(40) + le32(side) + le32(side) + le16(1) + le16(1) + le32(0) + le32(0) + le32(0) +
                          le32(0) + le32(2) + le32(0) + std::string("\0\0\0\0\xFF\xFF\xFF\0", 8);
        // A row is 16,384 / 8 = 2,048 bytes, already a multiple of 4, so the bits come to 32 MiB.
        // 0x55 is 01010101, so the pixels of each row alternate, beginning with black.
        dib += std::string(size_t(side / 8) * side, '\x55');
        const card_picture picture = picture_of(cardfile_kind::rrg, static_picture_card("DIB", dib), qRgb(0, 0, 0));
        QVERIFY(!picture.image.isNull());
        QVERIFY(picture.image.width() <= 1024 && picture.image.height() <= 1024);
        // Every other pixel set, as the bytes say, at the drawn scale too.
        QCOMPARE(picture.image.pixel(0, 0), qRgb(0, 0, 0));

        // In the window, the label holds no more than the card shows, and a
        // keystroke in the card's text leaves it as it was.
        std::string field = "Huge";
        field.resize(41, '\0');
        // Unlike static_picture_card, this needs the whole block, with a text to type into.
        const std::string block = rrg_block(1, static_object("DIB", dib), 2, "text");
        // An RRG header is 9 bytes: the signature, the last object ID and the number of cards. One
        // index entry of 52 bytes follows, so the card's block starts at 61, the offset written
        // here.
        main_window* w = open(
            write("huge.crd", "RRG" + le32(1) + le16(1) + std::string(6, '\0') + le32(9 + 52) + '\0' + field + block));
        QVERIFY(w);
        auto* label = w->card()->findChild<QLabel*>("card_picture");
        QVERIFY(label && label->isVisible());
        // The pixmap counts device pixels and the viewport logical ones, so the view is multiplied
        // by the screen's ratio before the two are compared.
        const QSize view = w->card()->text_edit()->viewport()->size() * w->devicePixelRatioF();
        QVERIFY(label->pixmap().width() <= view.width() && label->pixmap().height() <= view.height());
        // The key of a pixmap's content: drawing the picture again would put another pixmap with
        // another key in the label, even if it looked the same.
        const qint64 drawn = label->pixmap().cacheKey();
        w->card()->text_edit()->setFocus();
        QTest::keyClicks(w->card()->text_edit(), "x");
        // The cursor stands at the start of a card just opened, so the letter goes in front. The
        // check makes sure that the text did change, without which the unchanged picture would
        // prove nothing.
        QCOMPARE(w->model()->text(0), QString("xtext"));
        QCOMPARE(label->pixmap().cacheKey(), drawn);
    }

    // In a dark theme the card takes the theme's colours and its monochrome
    // picture the colour of the text, so that it stays readable.
    void follows_a_dark_theme() {
        main_window* w = open(fruit());
        QVERIFY(w);
        QPalette dark;
        // Window and Base differ on purpose: the card has to take Base, 20, and not the 30 of the
        // window around it.
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::Base, QColor(20, 20, 20));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        w->setPalette(dark);
        QCOMPARE(w->card()->palette().color(w->card()->backgroundRole()), QColor(20, 20, 20));
        const QImage image = w->card()->findChild<QLabel*>("card_picture")->pixmap().toImage();
        // The top left pixel of the bar is black in the file and is drawn in the text's colour,
        // 230, as black would vanish on a ground of 20.
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(230, 230, 230));
        const QImage shown = w->card()->grab().toImage();
        // The window as painted, and not just its palette: a spot in the middle, 8 pixels above
        // the lower edge, has to be dark. It would be light if something on the card kept colours
        // of its own.
        QVERIFY(qGray(shown.pixel(shown.width() / 2, shown.height() - 8)) < 60);
    }

    void opens_a_recent_file() {
        QVERIFY(open(fruit()));
        window_->undo_stack()->setClean();
        window_->close();
        // Lets the first window finish closing before window_ is pointed at a second one, so that
        // the list of recent files is read back from the settings.
        QTest::qWait(1);
        window_ = new main_window;
        window_->show();
        auto* recent = window_->findChild<QMenu*>("recent_files");
        QVERIFY(recent);
        // The menu fills itself when it is about to be shown. The test does not pop it up, so it
        // sends that signal by hand; before it, the entries may be missing or old.
        emit recent->aboutToShow();
        const QList<QAction*> items = recent->actions();
        QVERIFY(!items.isEmpty());
        // The digit after the & is the entry's shortcut key, and the file opened last comes first.
        QCOMPARE(items.first()->text(), QString("&1 fruit.crd"));
        items.first()->trigger();
        QCOMPARE(window_->model()->rowCount(), 4);
    }

    void opens_a_dropped_file_and_names_it_in_the_title() {
        window_ = new main_window;
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(fruit())});
        // A drop is preceded by the drag entering the window, which has to accept it for the drop
        // to follow. Both events are built here, since no drag takes place on the offscreen
        // platform.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_, &drop);
        // Polled, because the window may open the file after the drop event has returned.
        QTRY_COMPARE(window_->model()->rowCount(), 4);
        QVERIFY(window_->windowTitle().startsWith("fruit.crd"));
        window_->add_card("Date");
        // The modified mark, where the title's placeholder puts it.
        QVERIFY(window_->isWindowModified());
        QVERIFY(window_->windowTitle().contains("[*]"));
    }

    void refuses_what_it_cannot_read() {
        // Each case pairs a path with a part of the reason the user should be told, so each kind
        // of failure has to be told apart from the others.
        const struct {
            QString path;
            const char* said;
        } cases[] = {
            {write("note.crd", "Hello, this is text"), "not a Cardfile"},
            {QStringLiteral(TAVRIN_CARD_FIXTURES "/dko.crd"), "Windows NT Cardfile (DKO)"},
            {QStringLiteral(TAVRIN_CARD_FIXTURES "/truncated.crd"), "damaged"},
            {dir_.filePath("missing.crd"), "cannot be opened"},
        };
        window_ = new main_window;
        window_->show();
        for (const auto& c : cases) {
            // Made anew for each case, so a message left from the previous file cannot satisfy
            // this one. when_modal acts once, so it too is armed for each case.
            QString said;
            when_modal([&](QWidget* box) {
                said = static_cast<QMessageBox*>(box)->informativeText();
                press(box, QMessageBox::Ok);
            });
            QVERIFY(!window_->open_file(c.path));
            QVERIFY2(said.contains(c.said), qPrintable(said));
            // A file that is refused leaves the window without cards and not with part of what was
            // read.
            QCOMPARE(window_->model()->rowCount(), 0);
        }
    }

    void finds_as_the_user_types() {
        main_window* w = open(fruit());
        QVERIFY(w);
        QLineEdit* find = w->find_field();
        find->setFocus();
        QTest::keyClicks(find, "KIW");
        QCOMPARE(shown_title(), QString("Cherry"));  // in its text, before the title Kiwi
        // The match is marked by an extra selection, which leaves the text and its cursor alone.
        const auto marks = w->card()->text_edit()->extraSelections();
        QCOMPARE(marks.size(), 1);
        // Searching ignores case unless told otherwise: what was typed is "KIW", what is marked is
        // "kiw" as the text has it.
        QCOMPARE(marks.first().cursor.selectedText(), QString("kiw"));
        QTest::keyClick(find, Qt::Key_F3);
        QCOMPARE(shown_title(), QString("Kiwi"));
        QTest::keyClick(find, Qt::Key_F3);
        QCOMPARE(shown_title(), QString("Cherry"));  // round again
        QTest::keyClick(find, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(shown_title(), QString("Kiwi"));
        // The keys are added to what the field holds, so the search is now for "KIWzz", which no
        // card has. The card shown stays, and the field and the status bar say that nothing was
        // found.
        QTest::keyClicks(find, "zz");
        QCOMPARE(shown_title(), QString("Kiwi"));
        QVERIFY(find->property("no_match").toBool());
        QVERIFY(w->statusBar()->currentMessage().contains("KIWzz"));
    }

    void moves_through_the_cards_with_the_keyboard() {
        main_window* w = open(fruit());
        QVERIFY(w);
        struct step {
            QWidget* where;
            int key;
            Qt::KeyboardModifiers modifiers;
            const char* shown;
        };
        QWidget* list = w->list();
        QWidget* text = w->card()->text_edit();
        // The steps form a chain from Apple: each begins at the card where the one before it
        // ended, so a step put in or taken out changes those after it. The last one goes up from
        // the first card and comes round to the last.
        const step steps[] = {
            {list, Qt::Key_PageDown, Qt::NoModifier, "Banana"},
            {text, Qt::Key_PageDown, Qt::NoModifier, "Cherry"},
            {text, Qt::Key_PageUp, Qt::NoModifier, "Banana"},
            // In the text, Ctrl+End and Ctrl+Home move within the text.
            {text, Qt::Key_End, Qt::ControlModifier, "Banana"},
            {list, Qt::Key_End, Qt::ControlModifier, "Kiwi"},
            {list, Qt::Key_Home, Qt::ControlModifier, "Apple"},
            {list, Qt::Key_PageUp, Qt::NoModifier, "Kiwi"},
        };
        for (const step& s : steps) {
            // The same key can mean something else in the list and in the text, so the focus is
            // set before each key as well as the key sent there.
            s.where->setFocus();
            QTest::keyClick(s.where, Qt::Key(s.key), s.modifiers);
            QCOMPARE(shown_title(), QString(s.shown));
        }
        // Typing a title's first letters in the list goes to it.
        list->setFocus();
        // The list joins letters typed quickly into one prefix; the keys arrive without a pause,
        // so "ch" is looked for as a whole.
        QTest::keyClicks(list, "ch");
        QCOMPARE(shown_title(), QString("Cherry"));
        // Ctrl+Home in the text goes to its start, not to the first card.
        auto* edit = w->card()->text_edit();
        edit->setFocus();
        // The cursor is first moved to the end, so that position 0 below can only come from the
        // key.
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(shown_title(), QString("Cherry"));
        QCOMPARE(edit->textCursor().position(), 0);
        // Ctrl+D duplicates from the list as from the text.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(w->model()->rowCount(), 5);
        // The copy stands next to the original at row 2, and Kiwi moves on to row 4.
        QCOMPARE(w->model()->title(3), QString("Cherry"));
        // F4 goes to the first card whose index line starts with what is typed.
        when_modal([](QWidget* box) {
            // F4 asks through a standard input dialog; the helper for message boxes does not fit
            // it. The prefix is given in small letters and still finds Banana.
            auto* dialog = qobject_cast<QInputDialog*>(box);
            QVERIFY(dialog);
            dialog->setTextValue("ba");
            dialog->accept();
        });
        QTest::keyClick(list, Qt::Key_F4);
        QCOMPARE(shown_title(), QString("Banana"));
        // Without a match the call returns false, and the status bar says so instead of a message
        // box, so nothing has to be answered here.
        QVERIFY(!w->go_to_title("Z"));
        QVERIFY(w->statusBar()->currentMessage().contains("No index line starts with"));
    }

    // Match Case finds only what has the case typed; Restore gives the card
    // back as the file held it, undoably.
    void matches_case_and_restores_a_card() {
        main_window* w = open(fruit());
        QVERIFY(w);
        QAction* match_case = nullptr;
        // The action is looked up by its label with the shortcut mark in it. If the label changes,
        // match_case stays null and the next check fails.
        for (QAction* a : w->findChildren<QAction*>())
            if (a->text() == "Match &Case") match_case = a;
        QVERIFY(match_case);
        match_case->setChecked(true);
        QLineEdit* find = w->find_field();
        find->setFocus();
        QTest::keyClicks(find, "Kiwi");
        // Without the case, Cherry would come first for its "kiwi"; with it, that card is passed
        // over.
        QCOMPARE(shown_title(), QString("Kiwi"));
        // The field is emptied and the first card shown again, so that the second search sets out
        // from the same place as the first.
        find->clear();
        w->go_to(0);
        QTest::keyClicks(find, "kiwi");
        QCOMPARE(shown_title(), QString("Cherry"));  // its text holds "kiwi"
        match_case->setChecked(false);

        w->go_to(1);
        card_text_edit* text = w->card()->text_edit();
        text->setFocus();
        text->selectAll();
        QTest::keyClicks(text, "changed");
        QVERIFY(w->set_title("Zucchini"));
        // A new title moves the card to its place in the order: with Banana gone from row 1,
        // Zucchini follows Kiwi at row 3. The window goes on showing that same card.
        QCOMPARE(w->model()->title(3), QString("Zucchini"));
        // Brings back title and text together and so moves the card from row 3 to row 1 again. It
        // is one step: the single undo below returns both the title "Zucchini" and the text
        // "changed".
        w->restore_card();
        QCOMPARE(w->model()->title(1), QString("Banana"));
        QCOMPARE(w->model()->text(1), QString("long and yellow"));
        QCOMPARE(shown_title(), QString("Banana"));
        w->undo_stack()->undo();
        QCOMPARE(w->model()->title(3), QString("Zucchini"));
        QCOMPARE(w->model()->text(3), QString("changed"));
        w->undo_stack()->redo();
        // The document is compared as it would be written, without saving: restored, it equals the
        // file on disk, which was not touched.
        QCOMPARE(QByteArray::fromStdString(w->model()->document().bytes()), bytes_of(dir_.filePath("fruit.crd")));
    }

    void edits_undo_and_redo() {
        const QString path = fruit();
        const QByteArray original = bytes_of(path);
        main_window* w = open(path);
        QVERIFY(w);
        w->go_to(1);
        card_text_edit* text = w->card()->text_edit();
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        // Six keys, which the undo stack joins into one step.
        QTest::keyClicks(text, " fruit");
        QCOMPARE(w->model()->text(1), QString("long and yellow fruit"));
        QVERIFY(w->isWindowModified());
        // One Undo takes back what was typed, with the focus in the text.
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->model()->text(1), QString("long and yellow"));
        QCOMPARE(shown_text(), QString("long and yellow"));
        // Undo leads back to the state that was read, so the window counts as unchanged again and
        // would close without a question.
        QVERIFY(!w->isWindowModified());
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(shown_text(), QString("long and yellow fruit"));
        // Leaves the typed words undone, so that the steps below start from the file as it was.
        w->undo_stack()->undo();

        // Cards added, duplicated, renamed and deleted, then all taken back.
        w->add_card("Apricot");
        QCOMPARE(shown_title(), QString("Apricot"));
        // A new card goes to its place in alphabetical order, between Apple and Banana, and
        // becomes the one shown.
        QCOMPARE(w->model()->title(1), QString("Apricot"));
        w->go_to(0);
        w->duplicate_card();
        QCOMPARE(w->model()->rowCount(), 6);
        QCOMPARE(w->model()->title(1), QString("Apple"));
        QVERIFY(w->set_title("Zucchini"));
        // Renaming one of the two Apples sends it behind Kiwi, to the end of six cards: Apple,
        // Apricot, Banana, Cherry, Kiwi, Zucchini.
        QCOMPARE(w->model()->title(5), QString("Zucchini"));
        QCOMPARE(shown_title(), QString("Zucchini"));
        // The Delete key deletes the card where the list has the focus.
        w->go_to(3);
        w->list()->setFocus();
        // The same key in the card's text would delete a letter, so the focus has to be in the
        // list. The card at row 3 is Cherry.
        QTest::keyClick(w->list(), Qt::Key_Delete);
        QCOMPARE(w->model()->rowCount(), 5);
        QCOMPARE(w->findChild<QLabel*>("card_count")->text(), QString("5 cards"));
        while (w->undo_stack()->canUndo()) w->undo_stack()->undo();
        QVERIFY(!w->isWindowModified());
        // Each kind of edit has to be undone completely, order of the cards included, for the
        // bytes to agree with the file as read.
        QCOMPARE(QByteArray::fromStdString(w->model()->document().bytes()), original);
        while (w->undo_stack()->canRedo()) w->undo_stack()->redo();
        QCOMPARE(w->model()->rowCount(), 5);
        QCOMPARE(w->model()->title(4), QString("Zucchini"));
    }

    void asks_before_closing_a_changed_document() {
        const QString path = fruit();
        main_window* w = open(path);
        QVERIFY(w);
        w->add_card("Date");
        // Cancel keeps the window and the changes.
        QString asked;
        when_modal([&](QWidget* box) {
            asked = static_cast<QMessageBox*>(box)->text();
            press(box, QMessageBox::Cancel);
        });
        // close() returns once the question has been answered. With Cancel the window refuses the
        // event, and so it is still there and visible.
        w->close();
        QVERIFY(window_);
        QVERIFY(w->isVisible());
        QVERIFY(asked.contains("fruit.crd"));
        // Save writes the file and closes.
        when_modal([](QWidget* box) { press(box, QMessageBox::Save); });
        w->close();
        QTest::qWait(1);
        // The test holds whether a closed window is deleted or merely hidden; window_ turns null
        // by itself in the first case.
        QVERIFY(!window_ || !window_->isVisible());
        cardfile_document saved;
        QCOMPARE(saved.load(QFile::encodeName(path).constData()), document_load::loaded);
        // The four cards of the file and the added one, read back from disk.
        QCOMPARE(saved.size(), size_t(5));
        // Discard closes without writing.
        main_window* again = open(path);
        QVERIFY(again);
        again->go_to(0);
        again->delete_card();
        const QByteArray before = bytes_of(path);
        // Armed after the bytes were taken and before the close, which waits for the answer.
        when_modal([](QWidget* box) { press(box, QMessageBox::Discard); });
        again->close();
        QTest::qWait(1);
        QVERIFY(!window_ || !window_->isVisible());
        QCOMPARE(bytes_of(path), before);
    }

    void refuses_characters_a_cardfile_cannot_hold() {
        main_window* w = open(fruit());
        QVERIFY(w);
        card_text_edit* text = w->card()->text_edit();
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        // An input has either typed or pasted filled and the other left empty, and why holds a
        // word that the reason in the status bar must contain.
        struct input {
            const char* what;
            QString typed;    // typed key by key
            QString pasted;   // or pasted at once
            const char* why;  // a word of the reason shown
        };
        const input inputs[] = {
            {"a letter outside Windows-1252", QString::fromUtf8("\u0151"), {}, "Windows-1252"},
            {"an emoji", QString::fromUtf8("\U0001F600"), {}, "Windows-1252"},
            {"a paste with one bad letter", {}, QString::fromUtf8("ok \u4E2D ok"), "Windows-1252"},
            {"a paste past the length", {}, QString(40000, 'x'), "at most"},
        };
        for (const input& in : inputs) {
            // Three of the reasons share the same word, so a message left from the input before
            // would hide a missing one.
            w->statusBar()->clearMessage();
            if (!in.typed.isEmpty()) type(text, in.typed);
            if (!in.pasted.isEmpty()) {
                QApplication::clipboard()->setText(in.pasted);
                // The paste goes through the editor's own key. One bad letter refuses the whole of
                // it: the good "ok " in front is not taken either.
                QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
            }
            // Editor and model are both compared, as a character refused by one and kept by the
            // other would make the card shown differ from the card saved.
            QCOMPARE(shown_text(), QString("red\nround"));
            QCOMPARE(w->model()->text(0), QString("red\nround"));
            QVERIFY2(w->statusBar()->currentMessage().contains(in.why), in.what);
        }
        QVERIFY(!w->isWindowModified());
        // Letters of Windows-1252 beyond ASCII are taken.
        type(text, QString::fromUtf8(" \u20AC\u00FC"));
        // The euro sign and the u with two dots have places in Windows-1252, so the refusal is by
        // code page and not for everything beyond ASCII.
        QCOMPARE(w->model()->text(0), QString::fromUtf8("red\nround \u20AC\u00FC"));

        // The index line refuses the same way, and its 41st character.
        index_dialog dialog(cardfile_kind::mgc, CODE_PAGE_WINDOWS_1252, QString(40, 'a'), "Index Line");
        dialog.show();
        // Puts the cursor behind the 40 letters and drops any selection; otherwise the key typed
        // next could replace them instead of being the 41st.
        QTest::keyClick(dialog.field(), Qt::Key_End);
        QTest::keyClicks(dialog.field(), "b");
        QCOMPARE(dialog.title(), QString(40, 'a'));
        QVERIFY(dialog.reason()->text().contains("40"));
        dialog.field()->clear();
        QTest::keyClick(dialog.field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog.field(), Qt::Key_Backspace);
        type(dialog.field(), QString::fromUtf8("\u0141"));
        // The refusal shows at the field, where the eye is, and stays
        // under it while the user types on.
        QVERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(QString::fromUtf8("\u0141")));
        type(dialog.field(), "ovelace");
        // The first letter was refused and the rest taken, so one bad letter does not block the
        // field.
        QCOMPARE(dialog.title(), QString("ovelace"));
        // The reason still names the refused letter although seven good ones have been typed
        // since.
        QVERIFY(dialog.reason()->text().contains(QString::fromUtf8("\u0141")));
        dialog.field()->clear();
        type(dialog.field(), QString::fromUtf8("A\u0151"));
        QCOMPARE(dialog.title(), QString("A"));
        type(dialog.field(), "B");
        QCOMPARE(dialog.title(), QString("AB"));
    }

    void a_text_past_the_limit_as_read_can_still_be_shortened() {
        const std::string long_text(40000, 'x');
        main_window* w = open(write("long.crd", mgc_file({{"Long", long_text, ""}})));
        QVERIFY(w);
        card_text_edit* text = w->card()->text_edit();
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, "y");
        // The file's text is already past the limit for new text. It is loaded whole, and one
        // letter more is refused.
        QCOMPARE(w->model()->text(0).size(), 40000);
        QVERIFY(w->statusBar()->currentMessage().contains("at most"));
        QTest::keyClick(text, Qt::Key_Backspace);
        // 39,999 is still over the limit, and yet the edit is taken: a change that makes the text
        // shorter must pass, or the card could not be brought back within the limit by hand.
        QCOMPARE(w->model()->text(0).size(), 39999);
    }

    // A card holds 440 characters, as Windows Cardfile's do: typing stops
    // there with a word in the status bar.
    void new_text_stops_at_440_characters() {
        // 437 letters and a line break stored as two bytes make 439. Of the three letters typed,
        // "b" is the 440th and "c" and "d" are refused, which shows that the break counts as two.
        const std::string text(437, 'a');
        const QString path = write("full.crd", mgc_file({{"Full", text + "\r\n", ""}}));
        main_window* w = open(path);
        QVERIFY(w);
        card_text_edit* edit = w->card()->text_edit();
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, "bcd");
        QCOMPARE(w->model()->text(0), QString::fromStdString(text) + "\nb");
        QVERIFY(w->statusBar()->currentMessage().contains("440"));
        QVERIFY(w->save_to(path));
        QCOMPARE(bytes_of(path), QByteArray::fromStdString(mgc_file({{"Full", text + "\r\nb", ""}})));
    }

    void saves_exactly_what_was_edited() {
        const QString path = fruit();
        main_window* w = open(path);
        QVERIFY(w);
        w->go_to(3);
        card_text_edit* text = w->card()->text_edit();
        text->setFocus();
        // What is typed replaces the whole text, so nothing of "brown outside" may be left in the
        // file.
        text->selectAll();
        QTest::keyClicks(text, "green");
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, "inside");
        QVERIFY(w->save_to(path));
        QVERIFY(!w->isWindowModified());
        // The file is built here from its parts, so an error in the offsets, in the lengths or in
        // Apple's picture shows as well as one in the text. The key Return is stored as CR LF.
        const std::string expected = mgc_file({{"Apple", "red\r\nround", bar_picture},
                                               {"Banana", "long and yellow", ""},
                                               {"Cherry", "small, with a kiwi stone", ""},
                                               {"Kiwi", "green\r\ninside", ""}});
        QCOMPARE(bytes_of(path), QByteArray::fromStdString(expected));
        // Save As of the untouched document writes the same bytes again.
        QVERIFY(w->save_to(dir_.filePath("copy.crd")));
        QCOMPARE(bytes_of(dir_.filePath("copy.crd")), QByteArray::fromStdString(expected));
        // Saving under another name makes that file the open one, as the title shows.
        QVERIFY(w->windowTitle().contains("copy.crd"));
    }

    // The editor gives back its text with every line break as LF and every
    // no-break space as a space; an edit keeps the bytes that it did not touch.
    void an_edit_keeps_the_bytes_it_did_not_touch_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QByteArray>("expected");
        // The literals are split because a hexadecimal escape takes in every hex digit that
        // follows: "\xA0b" in one piece would be read as a single, longer number.
        QTest::newRow("no-break spaces") << QByteArray(
                                                "a\xA0"
                                                "b\xA0"
                                                "c")
                                         << QString("a b c!")
                                         << QByteArray(
                                                "a\xA0"
                                                "b\xA0"
                                                "c!");
        QTest::newRow("a lone LF") << QByteArray("one\ntwo") << QString("one\ntwo!") << QByteArray("one\ntwo!");
        QTest::newRow("a lone CR") << QByteArray("one\rtwo") << QString("!one\ntwo") << QByteArray("!one\rtwo");
        // CR CR LF is a lone CR and then a CR LF: two line breaks in the editor, and three bytes
        // that have to survive.
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QString("a\n\nbc") << QByteArray("a\r\r\nbc");
        // Both breaks look the same in the editor, so either could be the new one. The stored LF
        // is matched to the first and the added one is written as CR LF behind it.
        QTest::newRow("a typed line break") << QByteArray("a\nb") << QString("a\n\nb") << QByteArray("a\n\r\nb");
        // With the "x" gone, the lone CR and the lone LF would meet and read as one CR LF, one
        // break instead of two. So here both are written out as CR LF, although neither was
        // touched.
        QTest::newRow("a letter deleted between a lone CR and a lone LF")
            << QByteArray("a\rx\nb") << QString("a\n\nb") << QByteArray("a\r\n\r\nb");
        QTest::newRow("a letter changed beside a no-break space") << QByteArray(
                                                                         "1\xA0"
                                                                         "2\xA0"
                                                                         "3")
                                                                  << QString("1 x 3")
                                                                  << QByteArray(
                                                                         "1\xA0x\xA0"
                                                                         "3");
        // The old and the new text have nothing in common at either end, so no stored byte is kept
        // and the break takes the form of a new one.
        QTest::newRow("all replaced") << QByteArray("a\xA0\rb") << QString("new\ntext") << QByteArray("new\r\ntext");
        QTest::newRow("all deleted") << QByteArray("a\xA0\rb") << QString() << QByteArray();
    }
    void an_edit_keeps_the_bytes_it_did_not_touch() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, edited);
        QFETCH(QByteArray, expected);
        const std::string bytes =
            splice_card_text(cardfile_kind::mgc, CODE_PAGE_WINDOWS_1252, stored.toStdString(), edited);
        QCOMPARE(QByteArray::fromStdString(bytes), expected);
        // What the bytes show is what the editor holds.
        QCOMPARE(editor_form(decode_card_text(cardfile_kind::mgc, CODE_PAGE_WINDOWS_1252, bytes)), edited);
    }

    void typing_keeps_the_bytes_around_it() {
        // A no-break space, a lone LF, a lone CR and a CR CR LF in one text: the forms that the
        // editor cannot give back as they were. Here the edit goes through the window and into a
        // file.
        const std::string odd = "x\xA0y\nz\rw\r\r\nv";
        const QString path = write("odd.crd", mgc_file({{"Odd", odd, ""}}));
        main_window* w = open(path);
        QVERIFY(w);
        card_text_edit* text = w->card()->text_edit();
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, "!");
        QVERIFY(w->save_to(path));
        QCOMPARE(bytes_of(path), QByteArray::fromStdString(mgc_file({{"Odd", odd + "!", ""}})));
        // Typing on in that card, and Undo, leave the bytes of the file.
        QTest::keyClick(text, Qt::Key_Home);
        QTest::keyClicks(text, "more");
        // The four letters are one step, so a single undo returns to the saved state and the stack
        // is clean again.
        w->undo_stack()->undo();
        QVERIFY(w->undo_stack()->isClean());
        QCOMPARE(QByteArray::fromStdString(w->model()->document().bytes()), bytes_of(path));
    }

    // Another program writes the open file: in place (cp), then by renaming
    // a new file over it (mv). The viewer offers to reload, keeps unsaved
    // edits when the user says so, and asks before a save replaces the
    // other program's version.
    void notices_when_another_program_changes_the_file() {
        const QString path = fruit();
        main_window* w = open(path);
        QVERIFY(w);
        // Five cards against four, so the count alone tells which file is loaded.
        const QString other = write("other.crd", mgc_file({{"Fig", "purple", ""},
                                                           {"Grape", "green", ""},
                                                           {"Lime", "sour", ""},
                                                           {"Pear", "sweet", ""},
                                                           {"Plum", "dark", ""}}));
        QString asked;
        when_modal([&](QWidget* box) {
            asked = box->objectName();
            click_labelled(box, "Reload");
        });
        // cp writes into the existing file, which stays the same file to the system. mv further
        // down puts another file under the name, so something that watches the file itself and not
        // its path would lose it.
        run("cp", {other, path});
        // The notice comes from the event loop some time after the write, so the test polls for up
        // to 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(asked, QString("changed_on_disk"), 5000);
        QTRY_COMPARE(w->model()->rowCount(), 5);
        QCOMPARE(shown_title(), QString("Fig"));
        QVERIFY(!w->isWindowModified());

        // An unsaved edit, then a file renamed over the open one.
        card_text_edit* text = w->card()->text_edit();
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, "!");
        QVERIFY(w->isWindowModified());
        const std::string third = mgc_file({{"Quince", "hard", ""}});
        // Written into the same folder as the open file, so that mv is a mere renaming.
        const QString renamed = write("third.crd", third);
        asked.clear();
        QString said;
        when_modal([&](QWidget* box) {
            asked = box->objectName();
            said = static_cast<QMessageBox*>(box)->informativeText();
            click_labelled(box, "Keep");
        });
        run("mv", {renamed, path});
        QTRY_COMPARE_WITH_TIMEOUT(asked, QString("changed_on_disk"), 5000);
        QVERIFY(said.contains("lose your unsaved changes"));
        // Keep means that the edited document stays as it is and still counts as unsaved, while
        // the file on disk now holds the one card Quince.
        QCOMPARE(w->model()->text(0), QString("purple!"));
        QVERIFY(w->isWindowModified());

        // Save asks before it replaces the other program's version.
        asked.clear();
        when_modal([&](QWidget* box) {
            asked = box->objectName();
            press(box, QMessageBox::Cancel);
        });
        // Cancel makes the save return false and leaves the other program's bytes where they are.
        QVERIFY(!w->save_to(path));
        QCOMPARE(asked, QString("replace_changed"));
        QCOMPARE(bytes_of(path), QByteArray::fromStdString(third));
        when_modal([&](QWidget* box) { click_labelled(box, "Replace"); });
        QVERIFY(w->save_to(path));
        QCOMPARE(w->model()->document().size(), size_t(5));
        QCOMPARE(bytes_of(path).left(3), QByteArray("MGC"));
        // The number of cards follows the signature as a little-endian word. The literal needs its
        // length given because its second byte is zero.
        QCOMPARE(bytes_of(path).mid(3, 2), QByteArray("\x05\x00", 2));

        // Its own save is no change by another program: nothing is asked.
        asked.clear();
        QTest::keyClicks(text, "?");
        QVERIFY(w->save_to(path));
        QTest::qWait(400);
        QVERIFY(asked.isEmpty());
    }

    // Two viewers on one file: the second hears of the first one's save.
    void a_second_viewer_hears_of_the_first_ones_save() {
        const QString path = fruit();
        // open() points window_ at the window it makes, so the first viewer needs a pointer of its
        // own, and cleanup() does not see it.
        QPointer<main_window> first = new main_window;
        first->show();
        QVERIFY(first->open_file(path));
        main_window* second = open(path);
        QVERIFY(second);
        first->card()->text_edit()->setFocus();
        QTest::keyClicks(first->card()->text_edit(), "x");
        QString asked;
        // activeModalWidget looks at the whole application, and both viewers run in it. The one
        // box expected is the second viewer's, since the first one knows its own save.
        when_modal([&](QWidget* box) {
            asked = box->objectName();
            click_labelled(box, "Reload");
        });
        QVERIFY(first->save_to(path));
        QTRY_COMPARE_WITH_TIMEOUT(asked, QString("changed_on_disk"), 5000);
        // Reload takes the text from disk, so the second viewer shows the letter typed into the
        // first.
        QTRY_COMPARE(second->model()->text(0), QString("xred\nround"));
        // Its changes were saved, so closing asks nothing.
        first->close();
    }

    // Where the folder lets no new file be made beside the Cardfile, the
    // save asks before it writes over the file: Yes saves the edit in the
    // file itself, No keeps the file and the edit, with a word.
    void a_file_in_a_closed_folder_is_written_over_only_when_the_user_agrees() {
        for (bool yes : {true, false}) {
            const QString path = fruit();
            const QByteArray original = bytes_of(path);
            main_window* w = open(path);
            QVERIFY(w);
            w->delete_card();
            // The names in the folder before the save, compared afterwards to see that no
            // temporary file was left behind.
            const QStringList files = QDir(dir_.path()).entryList(QDir::Files);
            QStringList asked;
            // On No a second box follows, which tells that nothing was saved. Its answer has to be
            // armed before the first box is pressed, since save_to returns only after both are
            // closed.
            when_modal([&](QWidget* box) {
                asked << box->objectName();
                if (!yes)
                    when_modal([&](QWidget* failure) {
                        asked << failure->objectName();
                        press(failure, QMessageBox::Ok);
                    });
                press(box, yes ? QMessageBox::Yes : QMessageBox::No);
            });
            bool saved = false;
            {
                // The folder is closed for the save alone; at the end of the braces it opens
                // again, so the next round can write its files.
                closed_folder closed;
                saved = w->save_to(path);
            }
            QCOMPARE(saved, yes);
            const QStringList expected_boxes =
                yes ? QStringList{"save_in_place"} : QStringList{"save_in_place", "save_failure"};
            QCOMPARE(asked, expected_boxes);
            QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), files);
            if (yes) {
                QVERIFY(bytes_of(path) != original);
                cardfile_document again;
                QVERIFY(again.load(QFile::encodeName(path).constData()) == document_load::loaded);
                QCOMPARE(int(again.size()), 3);
            } else {
                QCOMPARE(bytes_of(path), original);
                QVERIFY(w->isWindowModified());
                // The refused save leaves the edit unsaved, so the close below asks. After Yes
                // there is nothing to ask about, and no answer is armed.
                when_modal([](QWidget* box) { press(box, QMessageBox::Discard); });
            }
            w->close();
        }
    }

    void a_failed_save_leaves_the_file_and_the_changes() {
        const QString path = fruit();
        const QByteArray original = bytes_of(path);
        main_window* w = open(path);
        QVERIFY(w);
        w->delete_card();
        const QStringList files = QDir(dir_.path()).entryList(QDir::Files);
        QString said;
        when_modal([&](QWidget* box) {
            said = static_cast<QMessageBox*>(box)->text() + static_cast<QMessageBox*>(box)->informativeText();
            press(box, QMessageBox::Ok);
        });
        {
            // The fault is in force within these braces only. It hits the last step of the save,
            // when the new content is already written and has yet to take the file's place.
            faulty_streams faults({.fail_commit = true});
            QVERIFY(!w->save_to(path));
        }
        QVERIFY(said.contains("could not be saved"));
        QVERIFY(said.contains("left as it was"));
        QCOMPARE(bytes_of(path), original);
        QVERIFY(w->isWindowModified());
        // The deletion is still in the document: a failed save must lose neither the old file nor
        // the new work.
        QCOMPARE(w->model()->rowCount(), 3);
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), files);
    }

    void keeps_the_card_limit_with_a_word() {
        std::vector<std::tuple<std::string, std::string, std::string>> cards;
        // The numbers run from 1000 to 2259, all of four digits, so the titles are in the same
        // order as text and as numbers.
        for (int k = 0; k < 1260; ++k) cards.emplace_back("Card " + std::to_string(1000 + k), "", "");
        main_window* w = open(write("full.crd", mgc_file(cards)));
        QVERIFY(w);
        QString said;
        when_modal([&](QWidget* box) {
            said = static_cast<QMessageBox*>(box)->text();
            press(box, QMessageBox::Ok);
        });
        w->add_card("One more");
        // A file with exactly 1,260 cards opens, and the next one is refused before anything
        // reaches the document: no row is added and the window stays unmodified.
        QCOMPARE(w->model()->rowCount(), 1260);
        QVERIFY(said.contains("1,260"));
        QVERIFY(!w->isWindowModified());
    }

    void copies_and_exports_the_cards() {
        main_window* w = open(fruit());
        QVERIFY(w);
        w->go_to(2);
        w->copy_card_text();
        QCOMPARE(QApplication::clipboard()->text(), QString("small, with a kiwi stone"));
        const QString pdf = dir_.filePath("fruit.pdf");
        QVERIFY(w->export_pdf(pdf));
        const QByteArray bytes = bytes_of(pdf);
        QVERIFY(bytes.startsWith("%PDF"));
        // Three 5 x 3 inch cards to a page of A4 or Letter: two pages for four.
        const qsizetype pages = bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                                bytes.count("/Type /Page ") + bytes.count("/Type /Page/");
        // The character after "/Page" is part of each pattern so that the "/Pages" node, which
        // lists the pages, is not counted as one.
        QCOMPARE(pages, qsizetype(2));
    }

    void lays_cards_out_on_the_page_data() {
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<QMarginsF>("margins");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        // Where the first card goes, in inches from the paper's corner; the others are worked out
        // from it in the test.
        QTest::addColumn<QRectF>("first");
        const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Inch);
        const QSizeF letter(8.5, 11);
        const QSizeF a4_wide = a4.transposed(), letter_wide = letter.transposed();
        // The default margins, so these rows also check that the usual papers hold as many cards
        // as expected with an unchanged setup.
        const QMarginsF usual = page_setup().margins;
        // Three cards of 3 inches with two gaps of 0.2 are 9.4 inches high; the block is centred
        // on the paper. In landscape two cards side by side take 5 + 0.2 + 5 = 10.2.
        QTest::newRow("A4 portrait") << a4 << usual << 1 << 3
                                     << QRectF((a4.width() - 5) / 2, (a4.height() - 9.4) / 2, 5, 3);
        QTest::newRow("A4 landscape") << a4_wide << usual << 2 << 2
                                      << QRectF((a4_wide.width() - 10.2) / 2, (a4_wide.height() - 6.2) / 2, 5, 3);
        QTest::newRow("Letter portrait") << letter << usual << 1 << 3 << QRectF(1.75, 0.8, 5, 3);
        QTest::newRow("Letter landscape") << letter_wide << usual << 2 << 2 << QRectF(0.4, 1.15, 5, 3);
        // 8.5 - 2 - 0.5 leaves 6 inches for a card of 5, so it starts at 2 + 0.5. The height of 9
        // is short of the 9.4 for three rows; two take 6.2 and start at 1 + 1.4 = 2.4.
        QTest::newRow("uneven margins centre between them")
            << letter << QMarginsF(2, 1, 0.5, 1) << 1 << 2 << QRectF(2.5, 2.4, 5, 3);
        // 11 - 1.5 leaves 9.5 inches, less than the 10.2 that two columns need.
        QTest::newRow("wide margins leave one column")
            << letter_wide << QMarginsF(0.75, 0.75, 0.75, 0.75) << 1 << 2 << QRectF(3, 1.15, 5, 3);
        QTest::newRow("a card that fits exactly") << QSizeF(5, 3) << QMarginsF() << 1 << 1 << QRectF(0, 0, 5, 3);
        // The room is 3 x 2 inches. The width sets the scale, 3 / 5 = 0.6, so the card is 3 x 1.8
        // and the 0.2 left over in height is shared above and below.
        QTest::newRow("no room for a card shrinks it")
            << QSizeF(4, 3) << QMarginsF(0.5, 0.5, 0.5, 0.5) << 1 << 1 << QRectF(0.5, 0.6, 3, 1.8);
        // 5 + 4 inches of margin on 8.5 of paper leave nothing, and the result is an empty list
        // and not a card of negative size.
        QTest::newRow("margins over the paper") << letter << QMarginsF(5, 1, 4, 1) << 0 << 0 << QRectF();
    }
    void lays_cards_out_on_the_page() {
        QFETCH(QSizeF, paper);
        QFETCH(QMarginsF, margins);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QRectF, first);
        const QList<QRectF> places = card_places(paper, margins);
        QCOMPARE(places.size(), columns * rows);
        // With no places there is no first one to compare; that the list was meant to be empty has
        // been checked by its size.
        if (places.isEmpty()) return;
        // The places are sums and halves of fractions such as 0.2, which doubles hold only nearly,
        // so equality is taken within a millionth of an inch.
        auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
        auto same = [&](const QRectF& a, const QRectF& b) {
            return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width()) &&
                   near(a.height(), b.height());
        };
        QVERIFY2(same(places[0], first), qPrintable(QString("%1, %2 %3 x %4")
                                                        .arg(places[0].x())
                                                        .arg(places[0].y())
                                                        .arg(places[0].width())
                                                        .arg(places[0].height())));
        const QRectF room = QRectF(QPointF(), paper).marginsRemoved(margins);
        for (qsizetype k = 0; k < places.size(); ++k) {
            // Across, then down, a fifth of an inch apart, all between the margins.
            const QRectF expected = first.translated((k % columns) * 5.2, (k / columns) * 3.2);
            QVERIFY2(same(places[k], expected), qPrintable(QString("card %1").arg(k)));
            // The room is widened by the same small amount, or a card that fits exactly could fail
            // through rounding.
            QVERIFY(room.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(places[k]));
        }
    }

    void expands_header_and_footer_codes_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("expected");
        // Made with the locale of the machine that runs the test, so the row holds wherever dates
        // are written another way.
        const QString date = QLocale().toString(QDate(2026, 12, 21), QLocale::ShortFormat);
        QTest::newRow("file name") << "&f" << 1 << "fruit.crd";
        QTest::newRow("page number") << "Page &p" << 12 << "Page 12";
        QTest::newRow("date") << "printed &d" << 1 << "printed " + date;
        QTest::newRow("all three, capitals too") << "&F - &D - &P" << 3 << "fruit.crd - " + date + " - 3";
        QTest::newRow("a doubled & is one") << "Salt && Pepper" << 1 << "Salt & Pepper";
        QTest::newRow("&& before a code letter") << "&&p" << 1 << "&p";
        // Read from the left: the first two signs become one "&", and the third with the "f" is a
        // code. Replacing the codes first and the doubled signs afterwards would need care to give
        // the same.
        QTest::newRow("&& then a code") << "&&&f" << 1 << "&fruit.crd";
        QTest::newRow("unknown code kept") << "50% &x off" << 1 << "50% &x off";
        QTest::newRow("lone & at the end kept") << "Tom &" << 1 << "Tom &";
        QTest::newRow("empty") << "" << 1 << "";
        QTest::newRow("other scripts untouched") << "Ελλάδα &p" << 2 << "Ελλάδα 2";
    }
    void expands_header_and_footer_codes() {
        QFETCH(QString, line);
        QFETCH(int, page);
        QFETCH(QString, expected);
        // Name, date and page are handed in, so the result does not depend on the day of the run.
        QCOMPARE(expand_page_line(line, "fruit.crd", QDate(2026, 12, 21), page), expected);
    }

    void keeps_the_page_setup() {
        main_window* w = open(fruit());
        QVERIFY(w);
        when_modal([](QWidget* box) {
            const QList<QLineEdit*> lines = box->findChildren<QLineEdit*>();
            // Spin boxes hold line edits of their own, so there can be more than two. The header's
            // and the footer's must come first among the dialog's children.
            QVERIFY(lines.size() >= 2);
            lines[0]->setText("Cards of &f");
            lines[1]->setText("- &p -");
            for (QDoubleSpinBox* spin : box->findChildren<QDoubleSpinBox*>()) spin->setValue(0.75);
            // Beyond the range the dialog allows, which keeps it.
            box->findChildren<QDoubleSpinBox*>().first()->setValue(99);
            for (QComboBox* combo : box->findChildren<QComboBox*>()) {
                // The combo boxes are told apart by what they offer: the one with Letter among its
                // data gets that paper, the one with a line "Landscape" gets that. findData and
                // findText return -1 in the others, which are left alone.
                const int letter = combo->findData(int(QPageSize::Letter));
                if (letter >= 0) combo->setCurrentIndex(letter);
                const int wide = combo->findText("Landscape");
                if (wide >= 0) combo->setCurrentIndex(wide);
            }
            static_cast<QDialog*>(box)->accept();
        });
        w->page_setup_dialog_open();
        // Read from the settings again, so this shows what was stored and not what the window
        // remembers.
        const page_setup kept = load_page_setup();
        QCOMPARE(kept.header, QString("Cards of &f"));
        QCOMPARE(kept.footer, QString("- &p -"));
        QCOMPARE(kept.margins.right(), 0.75);
        // The first spin box is the left margin. 99 is beyond its range and is held at the largest
        // value, 4 inches, while the right margin keeps the 0.75 set for all.
        QCOMPARE(kept.margins.left(), 4.0);
        QCOMPARE(kept.paper, QPageSize::Letter);
        QCOMPARE(kept.orientation, QPageLayout::Landscape);
    }

    void prints_cards_and_the_list_into_a_pdf() {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        // Fails and does not skip, so that a machine without these tools cannot report the
        // printing as tested.
        if (pdftotext.isEmpty() || pdfinfo.isEmpty()) QFAIL("pdftotext and pdfinfo (poppler-utils) are needed");
        auto run = [](const QString& program, const QStringList& arguments) {
            QProcess p;
            p.start(program, arguments);
            p.waitForFinished(30000);
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        auto page_count = [&](const QString& pdf) {
            const QString info = run(pdfinfo, {pdf});
            const qsizetype at = info.indexOf("Pages:");
            // Takes the number between "Pages:", six characters long, and the end of its line. -1
            // for output without such a line matches no expected count.
            return at < 0 ? -1 : info.mid(at + 6, info.indexOf('\n', at) - at - 6).trimmed().toInt();
        };
        auto page_text = [&](const QString& pdf, int page) {
            // The same number as first and last page limits the output to one page; "-" sends it
            // to standard output, where run reads it.
            return run(pdftotext, {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
        };

        std::vector<std::tuple<std::string, std::string, std::string>> cards;
        for (int k = 0; k < 7; ++k)
            cards.emplace_back("Card " + std::to_string(k + 1), "text of card " + std::to_string(k + 1), "");
        main_window* w = open(write("seven.crd", mgc_file(cards)));
        QVERIFY(w);
        const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);

        struct sheet {
            QPageSize::PageSizeId paper;
            QPageLayout::Orientation orientation;
            int pages;
            QString size;
        };
        // Letter in landscape holds two by two cards, so seven need 2 pages; A4 in portrait holds
        // three, so 3 pages. The sizes are in points, 72 to the inch: 11 x 8.5 inches are 792 x
        // 612.
        for (const sheet& s : {sheet{QPageSize::Letter, QPageLayout::Landscape, 2, "792 x 612"},
                               sheet{QPageSize::A4, QPageLayout::Portrait, 3, "595 x 842"}}) {
            page_setup setup;
            setup.header = "&f && co, &d";
            setup.footer = "Page &p";
            setup.paper = s.paper;
            setup.orientation = s.orientation;
            // The export takes its paper, margins and lines from the saved setup, so it has to be
            // saved first.
            save_page_setup(setup);
            const QString pdf = dir_.filePath("all.pdf");
            QVERIFY(w->export_pdf(pdf, print_range::all_cards));
            QCOMPARE(page_count(pdf), s.pages);
            QVERIFY2(run(pdfinfo, {pdf}).contains(s.size), qPrintable(run(pdfinfo, {pdf})));
            // Rounded up: (7 + 1) / 2 = 4 for Letter and (7 + 2) / 3 = 3 for A4.
            const int per_page = (7 + s.pages - 1) / s.pages;
            for (int page = 1; page <= s.pages; ++page) {
                const QString text = page_text(pdf, page);
                QVERIFY2(text.contains("seven.crd & co, " + date), qPrintable(text));
                QVERIFY2(text.contains(QString("Page %1").arg(page)), qPrintable(text));
                for (int k = 1; k <= 7; ++k) {
                    // Cards fill the pages in order: with four to a page, card 5 gives 4 / 4 = 1
                    // and so belongs on page 2. Each card is looked for on every page, so one
                    // printed twice or on the wrong page is found.
                    const bool here = (k - 1) / per_page == page - 1;
                    QVERIFY2(text.contains(QString("Card %1\n").arg(k)) == here ||
                                 text.contains(QString("Card %1 ").arg(k)) == here,
                             qPrintable(QString("card %1 on page %2:\n%3").arg(k).arg(page).arg(text)));
                    QCOMPARE(text.contains(QString("text of card %1").arg(k)), here);
                }
            }
        }

        // The current card alone, and the list of index lines in order.
        w->go_to(4);
        const QString one = dir_.filePath("one.pdf");
        QVERIFY(w->export_pdf(one, print_range::current_card));
        QCOMPARE(page_count(one), 1);
        // Rows count from 0, so the card at row 4 is the fifth.
        QVERIFY(page_text(one, 1).contains("text of card 5"));
        QVERIFY(!page_text(one, 1).contains("text of card 4"));
        const QString list = dir_.filePath("list.pdf");
        QVERIFY(w->export_pdf(list, print_range::index_lines));
        QCOMPARE(page_count(list), 1);
        const QString lines = page_text(list, 1);
        QVERIFY(!lines.contains("text of card"));
        qsizetype at = 0;
        for (int k = 1; k <= 7; ++k) {
            const qsizetype next = lines.indexOf(QString("Card %1").arg(k), at);
            // Each search begins where the one before it found its title, so a title out of order
            // is not found. The first one may stand at the very start of the text, hence the
            // exception for k = 1.
            QVERIFY2(next > at || (k == 1 && next >= 0), qPrintable(lines));
            at = next;
        }

        // A long list runs on over pages, each index line once, in order.
        std::vector<std::tuple<std::string, std::string, std::string>> many;
        for (int k = 0; k < 150; ++k) many.emplace_back("Entry " + std::to_string(1000 + k), "", "");
        // Opening another file over unsaved changes would ask about them; a clean stack makes sure
        // that nothing does.
        w->undo_stack()->setClean();
        QVERIFY(w->open_file(write("many.crd", mgc_file(many))));
        const QString long_list = dir_.filePath("long.pdf");
        QVERIFY(w->export_pdf(long_list, print_range::index_lines));
        const int pages = page_count(long_list);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        QString all;
        for (int page = 1; page <= pages; ++page) {
            const QString text = page_text(long_list, page);
            // The footer is still the one saved in the last round above, so its page number also
            // shows that a list gets header and footer like the cards.
            QVERIFY2(text.contains(QString("Page %1").arg(page)), qPrintable(text));
            all += text;
        }
        qsizetype from = 0;
        for (int k = 0; k < 150; ++k) {
            const QString entry = QString("Entry %1").arg(1000 + k);
            // All the numbers have four digits, so no entry is the beginning of another and a
            // count of 1 really means once. An entry lost or repeated at a page break would show
            // here.
            QCOMPARE(all.count(entry), qsizetype(1));
            QVERIFY2(all.indexOf(entry) >= from, qPrintable(entry));
            from = all.indexOf(entry);
        }

        // Margins that leave no room are told, and no file claims success.
        page_setup cramped;
        // A5 is about 5.8 x 8.3 inches. Two margins of 3 inches are more than its shorter side, so
        // no room is left whichever way the paper lies.
        cramped.margins = QMarginsF(3, 3, 3, 3);
        cramped.paper = QPageSize::A5;
        save_page_setup(cramped);
        QString said;
        when_modal([&](QWidget* box) {
            said = static_cast<QMessageBox*>(box)->text();
            press(box, QMessageBox::Ok);
        });
        // The call returns false after the message is answered, so a caller does not take the
        // export for done.
        QVERIFY(!w->export_pdf(dir_.filePath("none.pdf")));
        QVERIFY2(said.contains("no room"), qPrintable(said));
    }
};

// Makes the main function with a QApplication and runs the private slots of the class. The
// generated file is included below because a class with Q_OBJECT that is declared in a source file
// needs its meta-object code in that same file.
QTEST_MAIN(viewer_tests)
#include "viewer_tests.moc"
