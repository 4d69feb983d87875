// File > Import and File > Export To in the viewer, driven as a user drives
// them: the menu's action, then the file dialog it opens, answered with a
// file name; then the bytes the export wrote, and the window an import
// opened with its cards and its status line.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <functional>

#include "cards/card_object.h"
#include "cards/card_pixels.h"
#include "cards/cardfile_document.h"
#include "tests/cards/card_bytes.h"
#include "tests/viewer/viewer_files.h"
#include "viewer/card_model.h"
#include "viewer/main_window.h"

namespace {

using card_bytes::le16;
using card_bytes::le32;
using viewer_files::bar_picture;
using viewer_files::bytes_of;
using viewer_files::mgc_file;

// The same bar as a PNG (16 x 2, one bit a pixel), as a vCard of another
// program holds a photo.
const char* const bar_png_base64 =
    "iVBORw0KGgoAAAANSUhEUgAAABAAAAACAQAAAAB5lmFcAAAADklEQVR42mNgYGD4/x8AAwMB/y/vTRwAAAAASUVORK5CYII=";

// Answers the next modal dialog, once it is open, as the file dialog it
// must be: the file name typed and accepted.
void when_file_dialog(const QString& path, bool* asked) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, path, asked] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        timer->stop();
        timer->deleteLater();
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        *asked = dialog != nullptr;
        if (!dialog) {
            modal->close();
            return;
        }
        if (dialog->fileMode() == QFileDialog::Directory) dialog->setDirectory(QFileInfo(path).absolutePath());
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    timer->start();
}

QAction* menu_action(QMenuBar* bar, const QString& submenu, const QString& item) {
    for (QAction* top : bar->actions()) {
        if (!top->menu() || top->text() != "&File") continue;
        for (QAction* sub : top->menu()->actions()) {
            if (!sub->menu() || sub->text() != submenu) continue;
            for (QAction* a : sub->menu()->actions())
                if (a->text() == item) return a;
        }
    }
    return nullptr;
}

}  // namespace

class format_menu_tests : public QObject, private viewer_files::window_fixture {
    Q_OBJECT

private:
    QString fruit() {
        return write("fruit.crd", mgc_file({{"Apple", "red\r\nround", bar_picture},
                                            {"Banana", "long, \"yellow\"", ""},
                                            {"M\xFCsli", "Tel: 555 1234", ""}}));
    }
    // Chooses File > submenu > item and answers its file dialog with path.
    void choose(const QString& submenu, const QString& item, const QString& path) {
        QAction* action = menu_action(window_->menuBar(), submenu, item);
        QVERIFY2(action, qPrintable(submenu + " > " + item));
        bool asked = false;
        when_file_dialog(path, &asked);
        action->trigger();
        QVERIFY(asked);
    }
    // The window that an import opened beside the first.
    main_window* imported_window() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* other = qobject_cast<main_window*>(w); other && other != window_ && other->isVisible())
                return other;
        return nullptr;
    }

private slots:
    void init() { qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toLocal8Bit()); }
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* other = qobject_cast<main_window*>(w)) {
                other->undo_stack()->setClean();
                other->close();
            }
        QTest::qWait(1);
    }

    // Export To writes each format of the window's cards, as the window
    // shows them: the bytes of CSV exactly, the others by what they hold.
    void exports_each_format_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("expected");  // exactly, or "" for the checks below
        QTest::addColumn<QStringList>("holding");  // parts the file holds
        QTest::newRow("CSV") << "&CSV..."
                             << "fruit.csv"
                             << QByteArray(
                                    "Title,Text\r\nApple,\"red\r\nround\"\r\nBanana,\"long, \"\"yellow\"\"\"\r\n"
                                    "M\xC3\xBCsli,Tel: 555 1234\r\n")
                             << QStringList();
        QTest::newRow("vCard") << "&vCard..."
                               << "fruit.vcf" << QByteArray()
                               << QStringList{"BEGIN:VCARD\r\nVERSION:4.0\r\n", "FN:M\xC3\xBCsli\r\n",
                                              "TEL;VALUE=text:555 1234\r\n", "PHOTO:data:image/png;base64,",
                                              "NOTE:long\\, \"yellow\"\r\n"};
        QTest::newRow("JSON") << "&JSON..."
                              << "fruit.json" << QByteArray()
                              << QStringList{"\"format\": \"tavrin-cardfile\"", "\"title\": \"M\xC3\xBCsli\""};
        QTest::newRow("HTML") << "&HTML Page..."
                              << "fruit.html" << QByteArray()
                              << QStringList{"<!DOCTYPE html>", "long, &quot;yellow&quot;", "M\xC3\xBCsli",
                                             "data:image/png;base64,"};
    }
    void exports_each_format() {
        QFETCH(QString, item);
        QFETCH(QString, file);
        QFETCH(QByteArray, expected);
        QFETCH(QStringList, holding);
        QVERIFY(open(fruit()));
        const QString path = dir_.filePath(file);
        QFile::remove(path);
        choose("Export &To", item, path);
        const QByteArray written = bytes_of(path);
        QVERIFY2(!written.isEmpty(), qPrintable(path));
        if (!expected.isEmpty()) QCOMPARE(written, expected);
        for (const QString& part : holding)
            QVERIFY2(written.contains(part.toUtf8()), qPrintable(part + " in " + QString::fromUtf8(written)));
        QCOMPARE(window_->statusBar()->currentMessage(), QString("3 cards written to %1").arg(file));
    }

    // Pictures go into the folder chosen, a PNG for each card that has one;
    // an object without a picture that can be written is said.
    void exports_the_pictures_into_a_folder_data() {
        QTest::addColumn<QString>("source");  // a fixture, or "" for the window's own cards
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("said");
        QTest::newRow("MGC bitmap") << "" << 1 << "1 picture written to %1";
        QTest::newRow("RRG, a linked object shown as a DIB") << "rrg_linked.crd" << 1 << "1 picture written to %1";
        QTest::newRow("RRG, a static bitmap and a static metafile (PNG and WMF)")
            << "rrg_static.crd" << 3 << "2 pictures written to %1 as 3 files";
        QTest::newRow("RRG, an object without a picture")
            << "objects.crd" << 1 << "1 picture written to %1; 1 object without a picture that can be written";
    }
    void exports_the_pictures_into_a_folder() {
        QFETCH(QString, source);
        QFETCH(int, files);
        QFETCH(QString, said);
        QString path = source.isEmpty() ? fruit() : QStringLiteral(TAVRIN_CARD_FIXTURES "/") + source;
        if (source == "objects.crd") {
            // A static DIB, and an embedded object that shows nothing.
            using namespace card_bytes;
            const std::string blocks[] = {rrg_block(1, static_object("DIB", dib16()), 2, "a picture"),
                                          rrg_block(2, embedded_object("Package", "xyz", no_presentation()), 0, "")};
            const char* titles[] = {"Drawn", "Packed"};
            std::string index, data;
            uint32_t offset = 9 + 2 * 52;
            for (size_t k = 0; k < 2; ++k) {
                std::string field = titles[k];
                field.resize(41, '\0');
                index += std::string(6, '\0') + le32(offset) + '\0' + field;
                data += blocks[k];
                offset += uint32_t(blocks[k].size());
            }
            path = write(source, "RRG" + le32(2) + le16(2) + index + data);
        }
        QVERIFY(open(path));
        const QString folder = dir_.filePath("pictures-" + QString(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(QDir().mkpath(folder));
        choose("Export &To", "&Pictures...", folder);
        const QStringList written = QDir(folder).entryList(QDir::Files);
        QCOMPARE(written.size(), files);
        QCOMPARE(window_->statusBar()->currentMessage(), said.arg(folder));
        if (!source.isEmpty()) return;
        QCOMPARE(written, QStringList{"Apple.png"});
        const QImage png(QDir(folder).filePath("Apple.png"));
        QCOMPARE(png.size(), QSize(16, 2));
        QCOMPARE(QColor(png.pixel(0, 0)), QColor(Qt::black));
        QCOMPARE(QColor(png.pixel(0, 1)), QColor(Qt::white));
    }

    // Import opens the cards of another format in a window of their own,
    // with what fitting them cost on its status line; the first window
    // stays as it was.
    void imports_each_format_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("picture");  // the first card has one
        QTest::newRow("CSV") << "&CSV..."
                             << "people.csv"
                             << QByteArray("Name,Phone\r\n\"Berg, Anna\",555-0100\r\n" + QByteArray(45, 'T') + ",x\r\n")
                             << QStringList{"Berg, Anna", QString(40, 'T')}
                             << "2 cards imported from people.csv; 1 index line cut to 40 characters (5 characters "
                                "left out)"
                             << false;
        QTest::newRow("vCard with a photo")
            << "&vCard..."
            << "people.vcf"
            << QByteArray(
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\nFN:Anna Berg\r\nTEL:555-0100\r\n"
                   "PHOTO;ENCODING=b;TYPE=PNG:") +
                   bar_png_base64 +
                   "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nFN:Link Only\r\n"
                   "PHOTO:https://example.com/a.jpg\r\nEND:VCARD\r\n"
            << QStringList{"Berg, Anna", "Link Only"}
            << "2 cards imported from people.vcf; 1 picture not kept; the first picture not kept: a link to a "
               "picture elsewhere, which is not fetched"
            << true;
    }
    void imports_each_format() {
        QFETCH(QString, item);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, titles);
        QFETCH(QString, said);
        QFETCH(bool, picture);
        const QString source = fruit();
        QVERIFY(open(source));
        const QString path = write(file, bytes.toStdString());
        choose("&Import", item, path);
        main_window* other = imported_window();
        QVERIFY(other);
        QStringList shown;
        for (int row = 0; row < other->model()->rowCount(); ++row) shown << other->model()->title(row);
        QCOMPARE(shown, titles);
        QCOMPARE(other->statusBar()->currentMessage(), said);
        const document_card& first = other->model()->document().card(0);
        card_picture_place place;
        QCOMPARE(card_picture_of(cardfile_kind::mgc, reinterpret_cast<const uint8_t*>(first.object.data()),
                                 first.object.size(), &place),
                 picture);
        if (picture) {
            rgba_image pixels;
            QVERIFY(card_picture_pixels(first.object, place, &pixels));
            QCOMPARE(QSize(int(pixels.width), int(pixels.height)), QSize(16, 2));
            QCOMPARE(pixels.rgba[0], uint8_t(0));                 // the black bar
            QCOMPARE(pixels.rgba[size_t(16) * 4], uint8_t(255));  // over the white one
        }
        // Saved, the window writes a Cardfile of those cards.
        const QString saved = dir_.filePath(file + ".crd");
        QVERIFY(other->save_to(saved));
        cardfile_document read;
        QCOMPARE(read.load(QFile::encodeName(saved).constData()), document_load::loaded);
        QCOMPARE(read.size(), size_t(titles.size()));
        QCOMPARE(window_->file_path(), source);
        QCOMPARE(window_->model()->rowCount(), 3);
    }

    // JSON exported from the window and imported again rebuilds the very
    // file, byte for byte, in a window of its own.
    void json_out_and_back_is_the_same_file() {
        const QString source = fruit();
        QVERIFY(open(source));
        const QString json = dir_.filePath("round.json");
        QFile::remove(json);
        choose("Export &To", "&JSON...", json);
        const QJsonDocument parsed = QJsonDocument::fromJson(bytes_of(json));
        QCOMPARE(parsed.object().value("cards").toArray().size(), 3);
        choose("&Import", "&JSON...", json);
        main_window* other = imported_window();
        QVERIFY(other);
        QCOMPARE(other->model()->rowCount(), 3);
        const QString saved = dir_.filePath("round.crd");
        QVERIFY(other->save_to(saved));
        QCOMPARE(bytes_of(saved), bytes_of(source));
    }

    // A file that cannot be read is told, and no window opens.
    void an_import_that_fails_is_told() {
        QVERIFY(open(fruit()));
        const QString path = write("broken.json", "{\"format\": \"something else\"}");
        auto* timer = new QTimer;
        timer->setInterval(5);
        QString told;
        QObject::connect(timer, &QTimer::timeout, [timer, &told] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || qobject_cast<QFileDialog*>(modal)) return;
            timer->stop();
            timer->deleteLater();
            told = modal->findChild<QLabel*>("qt_msgbox_label") ? modal->findChild<QLabel*>("qt_msgbox_label")->text()
                                                                : QString();
            modal->close();
        });
        timer->start();
        choose("&Import", "&JSON...", path);
        QVERIFY2(told.contains("not a Cardfile in JSON"), qPrintable(told));
        QVERIFY(!imported_window());
    }
};

QTEST_MAIN(format_menu_tests)
#include "format_menu_tests.moc"
