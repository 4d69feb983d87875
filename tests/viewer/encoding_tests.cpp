// The viewer's Encoding: the Windows code page in which a Cardfile's bytes
// are shown and edited, guessed for a new file, chosen from the menu and
// remembered per file. The bytes of every language come from Python's codecs,
// not from the tables under test.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <map>

#include "tests/cards/card_bytes.h"
#include "tests/viewer/viewer_files.h"
#include "viewer/card_model.h"
#include "viewer/card_view.h"
#include "viewer/code_page_guess.h"
#include "viewer/main_window.h"

namespace {

using card_bytes::le16;
using card_bytes::le32;

// Texts in Windows code pages, as Python's codecs write them: asked for
// together, since starting Python costs more than encoding every text.
std::map<std::pair<QString, int>, QByteArray>& encoded() {
    static std::map<std::pair<QString, int>, QByteArray> known;
    return known;
}

void python_encode(const std::vector<std::pair<QString, int>>& texts) {
    QJsonArray request;
    for (const auto& [text, page] : texts) request.append(QJsonArray{text, page});
    QProcess python;
    python.start("python3", {"-c",
                             "import json, sys; print(json.dumps([t.encode('cp%d' % p).hex() "
                             "for t, p in json.load(sys.stdin)]))"});
    if (!python.waitForStarted()) return;
    python.write(QJsonDocument(request).toJson());
    python.closeWriteChannel();
    python.waitForFinished();
    const QJsonArray answer = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (qsizetype k = 0; k < answer.size() && k < qsizetype(texts.size()); ++k)
        encoded()[texts[size_t(k)]] = QByteArray::fromHex(answer[k].toString().toLatin1());
}

QByteArray python_bytes(const QString& text, int code_page) {
    const std::pair<QString, int> key(text, code_page);
    if (!encoded().count(key)) python_encode({key});
    const auto at = encoded().find(key);
    return at == encoded().end() ? QByteArray() : at->second;
}

// The bytes read in a Windows code page, as Python's codecs read them.
QString python_text(const QByteArray& bytes, int code_page) {
    QProcess python;
    python.start("python3", {"-c",
                             "import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode('cp' + sys.argv[1])"
                             ".encode('utf-8'))",
                             QString::number(code_page)});
    if (!python.waitForStarted()) return {};
    python.write(bytes);
    python.closeWriteChannel();
    python.waitForFinished();
    return python.exitCode() == 0 ? QString::fromUtf8(python.readAllStandardOutput()) : QString();
}

std::string mgc_file(const std::vector<std::pair<QByteArray, QByteArray>>& cards) {
    std::string index, data;
    uint32_t offset = 5 + 52 * uint32_t(cards.size());
    for (const auto& [title, text] : cards) {
        std::string field = title.toStdString();
        field.resize(41, '\0');
        index += std::string(6, '\0') + le32(offset) + '\0' + field;
        const std::string block = le16(0) + le16(uint16_t(text.size())) + text.toStdString();
        data += block;
        offset += uint32_t(block.size());
    }
    return "MGC" + le16(uint16_t(cards.size())) + index + data;
}

QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The Encoding menu's item for the page, as the user picks it.
QAction* encoding_item(main_window* w, int code_page) {
    auto* menu = w->menuBar()->findChild<QMenu*>("encoding");
    if (!menu) return nullptr;
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
        if (a->data().toInt() == code_page) return a;
    return nullptr;
}

QString status_page(main_window* w) {
    auto* label = w->statusBar()->findChild<QLabel*>("code_page");
    return label ? label->text() : QString();
}

// Cards of one language: titles in title order of their bytes, and a text.
struct language {
    const char* name;
    int code_page;
    std::vector<std::pair<QString, QString>> cards;
};

const std::vector<language>& languages() {
    static const std::vector<language> all = {
        {"Cyrillic",
         1251,
         {{"Иванов Пётр", "Москва, улица Ленина\nТелефон записан в книжке"},
          {"Сидоров Алексей", "Санкт-Петербург, Невский проспект"}}},
        {"Greek",
         1253,
         {{"Κωνσταντίνος", "Θεσσαλονίκη, οδός Τσιμισκή"},
          {"Παπαδόπουλος Γιώργος", "Αθήνα, οδός Ερμού\nΤηλέφωνο στο σημειωματάριο"}}},
        {"Polish",
         1250,
         {{"Łukasz Wójcik", "Kraków, ulica Długa\nZażółć gęślą jaźń"}, {"Świętokrzyska", "Źródło, Żółw"}}},
        {"Turkish", 1254, {{"İstanbul", "Çiçek sokağı, Güneşli bir gün"}, {"Öztürk Şükrü", "Iğdır, Ağrı"}}},
        {"Hebrew", 1255, {{"אברהם", "באר שבע"}, {"כהן משה", "ירושלים, רחוב יפו\nטלפון במחברת"}}},
        {"Thai", 874, {{"ประเทศไทย", "เชียงใหม่"}, {"สมชาย ใจดี", "กรุงเทพมหานคร ถนนสุขุมวิท\nโทรศัพท์"}}},
    };
    return all;
}

// The language's cards as a file, the line breaks CR LF as Cardfile writes them.
std::string language_file(const language& l) {
    std::vector<std::pair<QByteArray, QByteArray>> cards;
    for (const auto& [title, text] : l.cards)
        cards.emplace_back(python_bytes(title, l.code_page),
                           python_bytes(QString(text).replace("\n", "\r\n"), l.code_page));
    return mgc_file(cards);
}

}  // namespace

class encoding_tests : public QObject, private viewer_files::window_fixture {
    Q_OBJECT

private:
    main_window* open(const QString& path) {
        if (window_) {
            window_->undo_stack()->setClean();
            window_->close();
            QTest::qWait(1);
        }
        return viewer_files::open_in_window(window_, path);
    }
    void write_profile(const QString& text) {
        QDir().mkpath(dir_.filePath("config/tavrin"));
        QFile f(dir_.filePath("config/tavrin/win.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

private slots:
    void initTestCase() {
        std::vector<std::pair<QString, int>> texts;
        for (const language& l : languages())
            for (const auto& [title, text] : l.cards) {
                texts.emplace_back(title, l.code_page);
                texts.emplace_back(QString(text).replace("\n", "\r\n"), l.code_page);
            }
        python_encode(texts);
        QCOMPARE(encoded().size(), texts.size());
    }
    void init() {
        qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toLocal8Bit());
        QSettings().clear();
        QFile::remove(dir_.filePath("config/tavrin/win.ini"));
    }
    void cleanup() {
        if (window_) {
            window_->undo_stack()->setClean();
            window_->close();
        }
        QTest::qWait(1);
    }

    // Every language's cards read right once their page is chosen, the list
    // in the same order in every page, and not a byte of the file changed.
    void shows_each_language_in_its_page() {
        for (const language& l : languages()) {
            const QString path = write(QString("%1.crd").arg(l.name), language_file(l));
            const QByteArray before = bytes_of(path);
            main_window* w = open(path);
            QVERIFY2(w, l.name);
            // Shown first in the setting's page, whatever the guess: so
            // that the choice below is what the test sees.
            w->choose_code_page(1252);
            QStringList western;
            for (int row = 0; row < w->model()->rowCount(); ++row) western << w->model()->title(row);
            QAction* item = encoding_item(w, l.code_page);
            QVERIFY2(item, l.name);
            item->trigger();
            QVERIFY2(status_page(w).startsWith(QString("Windows-%1").arg(l.code_page)), l.name);
            QCOMPARE(w->model()->rowCount(), int(l.cards.size()));
            for (int row = 0; row < w->model()->rowCount(); ++row) {
                QCOMPARE(w->model()->title(row), l.cards[size_t(row)].first);
                QCOMPARE(w->model()->text(row), l.cards[size_t(row)].second);
            }
            // The list draws the titles anew, and the shown card too.
            QCOMPARE(w->list()->model()->index(1, 0).data().toString(), l.cards[1].first);
            w->go_to(1);
            QCOMPARE(w->card()->text_edit()->toPlainText(), l.cards[1].second);
            QVERIFY(encoding_item(w, l.code_page)->isChecked());
            QVERIFY(!w->isWindowModified());
            // The same cards in the same order, only drawn otherwise.
            w->choose_code_page(1252);
            for (int row = 0; row < w->model()->rowCount(); ++row) QCOMPARE(w->model()->title(row), western[row]);
            QVERIFY(w->save_to(path));
            QCOMPARE(bytes_of(path), before);
        }
    }

    // A file opened the first time: the detector's page where it is sure;
    // where it has nothing to go by, the desktop program's setting.
    void guesses_a_new_files_page() {
        struct row {
            const char* language;
            const char* shown;
        };
        for (const row r : {row{"Cyrillic", "Windows-1251"}, row{"Greek", "Windows-1253"}}) {
            for (const language& l : languages()) {
                if (QString(l.name) != r.language) continue;
                main_window* w = open(write(QString("guess-%1.crd").arg(l.name), language_file(l)));
                QVERIFY(w);
                QVERIFY2(status_page(w).startsWith(r.shown), qPrintable(status_page(w)));
                QCOMPARE(w->model()->title(0), l.cards[0].first);
            }
        }
        // Too little to go by, or plain ASCII: the setting, 1252 without one.
        const QString ascii = write("ascii.crd", mgc_file({{"Smith John", "Phone 555"}}));
        const QString short_one = write("short.crd", mgc_file({{python_bytes("Иван", 1251), ""}}));
        QVERIFY(open(ascii));
        QVERIFY(status_page(window_).startsWith("Windows-1252"));
        write_profile("[tavrin]\nCodePage=1251\n");
        QVERIFY(open(short_one));
        QVERIFY(status_page(window_).startsWith("Windows-1251"));
        QCOMPARE(window_->model()->title(0), QString("Иван"));
        // A number that names no Cardfile code page is no setting.
        write_profile("[tavrin]\nCodePage=866\n");
        QVERIFY(open(short_one));
        QVERIFY(status_page(window_).startsWith("Windows-1252"));
        // The detector's own answers that are no Cardfile's page.
        QCOMPARE(guess_code_page(QString("Иванов Пётр Москва улица").toUtf8().toStdString()), uint16_t(0));
    }

    // The page picked for a file comes back when it is opened again, over
    // what the detector would guess.
    void remembers_the_choice_per_file() {
        const language& cyrillic = languages()[0];
        const QString path = write("remembered.crd", language_file(cyrillic));
        const QString other = write("other.crd", language_file(cyrillic));
        main_window* w = open(path);
        QVERIFY(w);
        QVERIFY(status_page(w).startsWith("Windows-1251"));
        encoding_item(w, 1250)->trigger();
        QVERIFY(open(other));
        QVERIFY(status_page(window_).startsWith("Windows-1251"));
        QVERIFY(open(path));
        QVERIFY(status_page(window_).startsWith("Windows-1250"));
        QVERIFY(encoding_item(window_, 1250)->isChecked());
        // The Cyrillic bytes read as Central European letters, as Python reads them.
        QCOMPARE(window_->model()->title(0), python_text(python_bytes(cyrillic.cards[0].first, 1251), 1250));
        QVERIFY(window_->model()->title(0) != cyrillic.cards[0].first);
    }

    // Typing in a Cyrillic file writes the Cyrillic bytes; what the page
    // cannot hold is refused, with the page named.
    void edits_in_the_files_page() {
        const language& cyrillic = languages()[0];
        const QString path = write("edit.crd", language_file(cyrillic));
        main_window* w = open(path);
        QVERIFY(w);
        QVERIFY(status_page(w).startsWith("Windows-1251"));
        card_text_edit* text = w->card()->text_edit();
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        type(text, " Жук");
        for (const QString& refused : {QString("\u0171"), QString("\u03B1")}) {
            w->statusBar()->clearMessage();
            type(text, refused);
            QVERIFY2(w->statusBar()->currentMessage().contains("Windows-1251"), qPrintable(refused));
        }
        const QString edited = cyrillic.cards[0].second + " Жук";
        QCOMPARE(text->toPlainText(), edited);
        QVERIFY(w->save_to(path));
        const std::string expected = mgc_file(
            {{python_bytes(cyrillic.cards[0].first, 1251), python_bytes(QString(edited).replace("\n", "\r\n"), 1251)},
             {python_bytes(cyrillic.cards[1].first, 1251), python_bytes(QString(cyrillic.cards[1].second), 1251)}});
        QCOMPARE(bytes_of(path), QByteArray::fromStdString(expected));
        // An index line as well.
        QVERIFY(w->set_title("Жуков"));
        QVERIFY(!w->set_title("\u0171"));
        QVERIFY(w->save_to(path));
        QVERIFY(bytes_of(path).contains(python_bytes("Жуков", 1251)));
    }
};

QTEST_MAIN(encoding_tests)
#include "encoding_tests.moc"
