// File > Merge in tavrin-cards on the offscreen platform: the cards of a
// second Cardfile, built here, join the open one; checked on the order the
// window shows, the bytes it saves, and Undo.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <functional>

#include "bytes/code_pages.h"
#include "cards/card_pixels.h"
#include "cards/cardfile_document.h"
#include "tests/cards/card_bytes.h"
#include "tests/viewer/viewer_files.h"
#include "viewer/card_model.h"
#include "viewer/encoding_menu.h"
#include "viewer/main_window.h"

namespace {

using card_bytes::le16;
using card_bytes::le32;

struct card {
    std::string title;
    std::string block;  // the data block: picture or object, length, text
};

// A Cardfile of these cards as Cardfile lays it out; for RRG, header is the
// last object ID.
std::string cardfile(bool rrg, uint32_t last_id, const std::vector<card>& cards) {
    std::string header =
        rrg ? "RRG" + le32(last_id) + le16(uint16_t(cards.size())) : "MGC" + le16(uint16_t(cards.size()));
    std::string index, data;
    uint32_t offset = uint32_t(header.size() + 52 * cards.size());
    for (const card& c : cards) {
        std::string field = c.title;
        field.resize(41, '\0');
        index += std::string(6, '\0') + le32(offset) + '\0' + field;
        data += c.block;
        offset += uint32_t(c.block.size());
    }
    return header + index + data;
}

card mgc(const std::string& title, const std::string& text, const std::string& picture = "") {
    return {title, card_bytes::mgc_block(picture, text)};
}
card rrg(const std::string& title, const std::string& text, uint32_t object_id = 0) {
    return {title,
            card_bytes::rrg_block(
                object_id, object_id ? card_bytes::static_object("BITMAP", card_bytes::bitmap16()) : "", 2, text)};
}
// An RRG card holding an embedded object (a drawing program's document).
card embedded(const std::string& title, const std::string& text, uint32_t object_id) {
    return {title, card_bytes::rrg_block(
                       object_id,
                       card_bytes::embedded_object("PBrush", "native bytes",
                                                   card_bytes::standard_presentation("DIB", card_bytes::dib16())),
                       0, text)};
}

QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray as_bytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }

// Acts on the next modal dialog once it is open.
void when_modal(std::function<void(QMessageBox*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(box);
        }
    });
    timer->start();
}

void click_labelled(QMessageBox* box, const QString& label) {
    for (QAbstractButton* b : box->buttons())
        if (b->text().remove('&').contains(label)) return b->click();
    QFAIL(qPrintable("no button " + label));
}

}  // namespace

class merge_tests : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString write(const QString& name, const std::string& bytes) { return viewer_files::write_file(dir_, name, bytes); }
    QStringList titles(main_window& w) {
        QStringList out;
        for (int row = 0; row < w.model()->rowCount(); ++row) out << w.model()->title(row);
        return out;
    }
    // Saves to a file of its own and gives its bytes.
    QByteArray saved(main_window& w, const QString& name) {
        const QString path = dir_.filePath(name);
        if (!w.save_to(path)) return {};
        return bytes_of(path);
    }

private slots:
    void init() { qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toLocal8Bit()); }

    // Titles that start with '_' or '[' go where the card list's comparer
    // puts them, which folds to small letters; a merged card goes after an
    // open card of the same title. The picture comes along byte for byte.
    void joins_in_title_order_and_undoes_whole() {
        const std::string picture =
            le16(4) + le16(16) + le16(2) + le16(8) + le16(4) + std::string("\x00\x00\xFF\xFF", 4);
        const std::vector<card> open_cards = {mgc("Apple", "red", picture), mgc("Banana", "long"),
                                              mgc("Kiwi", "brown")};
        const std::string open_bytes = cardfile(false, 0, open_cards);
        const QString other = write("other.crd", cardfile(false, 0,
                                                          {mgc("_under", "u"), mgc("Banana", "second", picture),
                                                           mgc("[bracket]", "b"), mgc("apple", "lower case")}));
        main_window w;
        QVERIFY(w.open_file(write("open.crd", open_bytes)));
        QVERIFY(w.merge_file(other));
        QCOMPARE(titles(w), QStringList({"[bracket]", "_under", "Apple", "apple", "Banana", "Banana", "Kiwi"}));
        QVERIFY(w.statusBar()->currentMessage().contains("Merged 4"));
        QVERIFY(w.isWindowModified());
        const QByteArray merged = as_bytes(cardfile(
            false, 0,
            {mgc("[bracket]", "b"), mgc("_under", "u"), mgc("Apple", "red", picture), mgc("apple", "lower case"),
             mgc("Banana", "long"), mgc("Banana", "second", picture), mgc("Kiwi", "brown")}));
        QCOMPARE(saved(w, "merged.crd"), merged);

        QCOMPARE(w.undo_stack()->count(), 1);
        w.undo_stack()->undo();
        QCOMPARE(titles(w), QStringList({"Apple", "Banana", "Kiwi"}));
        QCOMPARE(saved(w, "undone.crd"), as_bytes(open_bytes));
        w.undo_stack()->redo();
        QCOMPARE(saved(w, "redone.crd"), merged);
        w.undo_stack()->setClean();
    }

    // Objects of one RRG file come along into another; each gets an ID of the
    // file it joins, above the header's last one, which follows it.
    void objects_get_ids_of_the_file_they_join() {
        const QString other = write("other.crd", cardfile(true, 7, {rrg("Earth", "blue", 7), rrg("Sun", "hot")}));
        main_window w;
        QVERIFY(w.open_file(write("open.crd", cardfile(true, 3, {rrg("Moon", "grey", 3)}))));
        QVERIFY(w.merge_file(other));
        QCOMPARE(saved(w, "merged.crd"),
                 as_bytes(cardfile(true, 4, {rrg("Earth", "blue", 4), rrg("Moon", "grey", 3), rrg("Sun", "hot")})));
        w.undo_stack()->setClean();
    }

    // An object that the open file's kind cannot hold is never dropped
    // unasked: Cancel merges nothing, the other answer merges the card
    // without it and says so.
    void asks_before_leaving_out_what_the_kind_cannot_hold() {
        const std::string open_bytes = cardfile(false, 0, {mgc("Kiwi", "brown")});
        const QString other = write("other.crd", cardfile(true, 1, {embedded("Earth", "blue", 1), rrg("Sun", "hot")}));
        main_window w;
        QVERIFY(w.open_file(write("open.crd", open_bytes)));

        QString asked;
        when_modal([&](QMessageBox* box) {
            asked = box->text();
            box->button(QMessageBox::Cancel)->click();
        });
        QVERIFY(!w.merge_file(other));
        QVERIFY(asked.contains("1 card"));
        QVERIFY(asked.contains("Windows Cardfile (MGC)"));
        QCOMPARE(w.undo_stack()->count(), 0);
        QCOMPARE(titles(w), QStringList({"Kiwi"}));

        when_modal([](QMessageBox* box) { click_labelled(box, "Merge Without Them"); });
        QVERIFY(w.merge_file(other));
        QVERIFY(w.statusBar()->currentMessage().contains("left out"));
        QCOMPARE(saved(w, "merged.crd"),
                 as_bytes(cardfile(false, 0, {mgc("Earth", "blue"), mgc("Kiwi", "brown"), mgc("Sun", "hot")})));
        w.undo_stack()->setClean();
    }

    // Across kinds, each merged picture becomes what the open file holds:
    // an RRG static picture an MGC black and white bitmap of the same pixels
    // (this one is black and white already), at its place on the card; an
    // MGC picture an RRG static object of the same bits, with an ID of the
    // file it joins. Nothing is asked, the status bar counts them, and one
    // Undo takes the merge back.
    void converts_pictures_between_the_kinds_data() {
        QTest::addColumn<bool>("into_rrg");
        QTest::addColumn<QString>("format");  // what the merged picture is in the file
        QTest::addColumn<QString>("said");
        QTest::newRow("RRG bitmap into MGC") << false << "mgc_bitmap"
                                             << "1 picture(s) made black and white";
        QTest::newRow("RRG DIB into MGC") << false << "mgc_bitmap"
                                          << "1 picture(s) made black and white";
        QTest::newRow("MGC picture into RRG") << true << "dib"
                                              << "1 picture(s) carried over as objects";
    }
    void converts_pictures_between_the_kinds() {
        QFETCH(bool, into_rrg);
        QFETCH(QString, format);
        QFETCH(QString, said);
        const bool dib = QByteArray(QTest::currentDataTag()).contains("DIB");
        std::string other_bytes;
        if (into_rrg) {
            other_bytes = cardfile(false, 0, {mgc("Earth", "blue", card_bytes::mono_bits()), mgc("Sun", "hot")});
        } else {
            const std::string picture = dib ? card_bytes::static_object("DIB", card_bytes::dib16())
                                            : card_bytes::static_object("BITMAP", card_bytes::bitmap16());
            card earth;
            earth.title = "Earth";
            earth.block = card_bytes::rrg_block(1, picture, 2, "blue");
            other_bytes = cardfile(true, 1, {earth, rrg("Sun", "hot")});
        }
        const std::string open_bytes =
            into_rrg ? cardfile(true, 5, {rrg("Moon", "grey", 5)}) : cardfile(false, 0, {mgc("Moon", "grey")});
        const QString other = write("other.crd", other_bytes);
        main_window w;
        QVERIFY(w.open_file(write("open.crd", open_bytes)));
        QVERIFY(w.merge_file(other));
        QVERIFY2(w.statusBar()->currentMessage().contains(said), qPrintable(w.statusBar()->currentMessage()));
        QCOMPARE(titles(w), QStringList({"Earth", "Moon", "Sun"}));

        cardfile_document before, after;
        QCOMPARE(before.load_bytes(other_bytes), document_load::loaded);
        const QByteArray merged = saved(w, "merged.crd");
        QCOMPARE(after.load_bytes(std::string(merged.constData(), size_t(merged.size()))), document_load::loaded);
        QCOMPARE(after.kind(), into_rrg ? cardfile_kind::rrg : cardfile_kind::mgc);
        card_picture_place was, is;
        const std::string& o = after.card(0).object;
        QVERIFY(card_picture_of(before.kind(), reinterpret_cast<const uint8_t*>(before.card(0).object.data()),
                                before.card(0).object.size(), &was));
        QVERIFY(card_picture_of(after.kind(), reinterpret_cast<const uint8_t*>(o.data()), o.size(), &is));
        QCOMPARE(is.format == card_picture_place::picture_format::dib ? QString("dib") : QString("mgc_bitmap"), format);
        // The same place on the card and the same pixels, decoded by the card store.
        QCOMPARE(QRect(QPoint(is.left, is.top), QPoint(is.right, is.bottom)),
                 QRect(QPoint(was.left, was.top), QPoint(was.right, was.bottom)));
        rgba_image was_pixels, is_pixels;
        QVERIFY(card_picture_pixels(before.card(0).object, was, &was_pixels));
        QVERIFY(card_picture_pixels(o, is, &is_pixels));
        QCOMPARE(QSize(int(is_pixels.width), int(is_pixels.height)), QSize(16, 2));
        QVERIFY(is_pixels.rgba == was_pixels.rgba);
        if (into_rrg) {
            // An ID above the open file's last one, which the header follows.
            QCOMPARE(uint32_t(uint8_t(o[2]) | uint8_t(o[3]) << 8), 6u);
            QCOMPARE(merged.mid(3, 4), as_bytes(le32(6)));
        }
        QCOMPARE(after.text(0), std::string("blue"));

        // Undone, the cards are as they were; a saved header keeps an ID once
        // given, so that no other object gets it.
        w.undo_stack()->undo();
        QCOMPARE(saved(w, "undone.crd"), as_bytes(into_rrg ? cardfile(true, 6, {rrg("Moon", "grey", 5)}) : open_bytes));
        w.undo_stack()->setClean();
    }

    // Letters of another code page keep their bytes, but not unasked.
    void asks_when_the_other_file_is_shown_in_another_code_page() {
        const std::string open_bytes = cardfile(false, 0, {mgc("Kiwi", "brown")});
        const QString other =
            write("cyrillic.crd", cardfile(false, 0, {mgc("\xCC\xEE\xF1\xEA\xE2\xE0", "\xE3\xEE\xF0\xEE\xE4")}));
        remember_code_page(other, uint16_t(1251));
        main_window w;
        QVERIFY(w.open_file(write("open.crd", open_bytes)));
        QCOMPARE(w.model()->code_page(), CODE_PAGE_WINDOWS_1252);

        QString asked;
        when_modal([&](QMessageBox* box) {
            asked = box->text();
            box->button(QMessageBox::Cancel)->click();
        });
        QVERIFY(!w.merge_file(other));
        QVERIFY(asked.contains("1251"));
        QCOMPARE(w.undo_stack()->count(), 0);

        when_modal([](QMessageBox* box) { click_labelled(box, "Merge Anyway"); });
        QVERIFY(w.merge_file(other));
        QCOMPARE(saved(w, "merged.crd"),
                 as_bytes(cardfile(false, 0,
                                   {mgc("Kiwi", "brown"), mgc("\xCC\xEE\xF1\xEA\xE2\xE0", "\xE3\xEE\xF0\xEE\xE4")})));

        // Nothing to ask about when every byte is ASCII.
        const QString ascii = write("ascii.crd", cardfile(false, 0, {mgc("Plum", "purple")}));
        remember_code_page(ascii, uint16_t(1251));
        QVERIFY(w.merge_file(ascii));
        w.undo_stack()->setClean();
    }

    void refuses_a_file_it_cannot_read_with_the_reason() {
        main_window w;
        QVERIFY(w.open_file(write("open.crd", cardfile(false, 0, {mgc("Kiwi", "brown")}))));
        QString said;
        when_modal([&](QMessageBox* box) {
            said = box->text() + " " + box->informativeText();
            box->button(QMessageBox::Ok)->click();
        });
        QVERIFY(!w.merge_file(write("notes.txt", "plain text, no Cardfile")));
        QVERIFY(said.contains("cannot be merged"));
        QVERIFY(said.contains("not a Cardfile"));
        QCOMPARE(w.undo_stack()->count(), 0);
    }
};

QTEST_MAIN(merge_tests)
#include "merge_tests.moc"
