// The viewer's help on the offscreen platform: F1, the dialogs' Help
// buttons, and a help file that holds every topic the viewer asks for.
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include "bytes/code_pages.h"
#include "help_window/win_help.h"
#include "viewer/index_dialog.h"
#include "viewer/main_window.h"
#include "viewer/page_setup.h"
#include "viewer/viewer_help.h"

class help_tests : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { WinHelp(0, VIEWER_HELP_FILE, HELP_QUIT, 0); }

    // The installed help file beside the program holds each topic: a topic
    // that is missing shows a message instead of the help window.
    void every_topic_is_in_the_help_file_data() {
        QTest::addColumn<uint32_t>("topic");
        for (auto t : {viewer_topic::contents, viewer_topic::window, viewer_topic::editing, viewer_topic::find,
                       viewer_topic::encoding, viewer_topic::pictures, viewer_topic::saving, viewer_topic::merge,
                       viewer_topic::printing})
            QTest::newRow(qPrintable(QString::number(uint32_t(t)))) << uint32_t(t);
    }
    void every_topic_is_in_the_help_file() {
        QFETCH(uint32_t, topic);
        show_viewer_help(viewer_topic(topic));
        uint32_t shown = 99;
        QVERIFY(help_window_topic(&shown));
        QCOMPARE(shown, topic);
    }

    void f1_opens_the_contents() {
        main_window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_F1);
        uint32_t shown = 99;
        QVERIFY(help_window_topic(&shown));
        QCOMPARE(shown, uint32_t(viewer_topic::contents));
    }

    // Help shows the dialog's topic and leaves the dialog open with what was
    // typed.
    void a_dialogs_help_button_opens_its_topic() {
        index_dialog dialog(cardfile_kind::mgc, CODE_PAGE_WINDOWS_1252, "Apple", "Add Card");
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QPushButton* help = buttons->button(QDialogButtonBox::Help);
        QVERIFY(help);
        help->click();
        uint32_t shown = 99;
        QVERIFY(help_window_topic(&shown));
        QCOMPARE(shown, uint32_t(viewer_topic::editing));
        QVERIFY(dialog.isVisible());
        // The dialog's modality would keep the help window from the user.
        QCOMPARE(QApplication::activeModalWidget()->objectName(), QString("tavrin_help"));
    }

    // Help in the Go To and Page Setup dialogs, each its own topic.
    void the_other_dialogs_help_buttons_open_their_topics() {
        main_window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.add_card("Apple");
        uint32_t shown = 99;
        bool found = false;
        QTimer::singleShot(50, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
            if (buttons && buttons->button(QDialogButtonBox::Help)) {
                buttons->button(QDialogButtonBox::Help)->click();
                found = help_window_topic(&shown);
            }
            WinHelp(0, VIEWER_HELP_FILE, HELP_QUIT, 0);
            if (dialog) dialog->reject();
        });
        QTest::keyClick(&w, Qt::Key_F4);
        QVERIFY(found);
        QCOMPARE(shown, uint32_t(viewer_topic::find));

        page_setup_dialog setup{page_setup{}};
        setup.show();
        auto* buttons = setup.findChild<QDialogButtonBox*>();
        QVERIFY(buttons && buttons->button(QDialogButtonBox::Help));
        buttons->button(QDialogButtonBox::Help)->click();
        QVERIFY(help_window_topic(&shown));
        QCOMPARE(shown, uint32_t(viewer_topic::printing));
        w.undo_stack()->setClean();
    }

    // A question's Help leaves the question open and unanswered.
    void a_questions_help_button_leaves_it_open() {
        QMessageBox box(QMessageBox::Question, "Merge", "Merge?", QMessageBox::Cancel);
        add_help_button(&box, viewer_topic::merge);
        box.open();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.button(QMessageBox::Help)->click();
        uint32_t shown = 99;
        QVERIFY(help_window_topic(&shown));
        QCOMPARE(shown, uint32_t(viewer_topic::merge));
        QVERIFY(box.isVisible());
        QCOMPARE(box.clickedButton(), nullptr);
    }
};

QTEST_MAIN(help_tests)
#include "help_tests.moc"
