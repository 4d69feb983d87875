// Controls of a modeless dialog, driven through the toolkit's operations.
#include "test_dialogs.h"

#include "app/play/script_shortcut.h"
#include "toolkit/xvt_qt.h"
#include "toolkit/xvt_resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace test_ui;

namespace {

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        register_all();
        events.clear();
        refuse_close = false;
        dialog = CREATE_RES_DIALOG(WD_MODELESS, main_dialog, -1, main_dialog_eh, 42);
        ASSERT_NE(dialog, 0);
    }
    void TearDown() override {
        refuse_close = false;
        CLOSE_WINDOW(dialog);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    WINDOW ctl(int16_t id) { return GET_CTL_WINDOW(dialog, id); }
    QAbstractButton* button(int16_t id) { return qobject_cast<QAbstractButton*>(xvt_widget(ctl(id))); }
    std::string title(WINDOW win, int size = 512) {
        std::vector<char> buffer(static_cast<std::size_t>(size));
        return GET_TITLE(win, buffer.data(), size) != nullptr ? std::string(buffer.data()) : "<none>";
    }
    WINDOW dialog = 0;
};

}  // namespace

TEST_F(DialogTest, CreateComesBeforeShowAndCarriesAppData) {
    EXPECT_EQ(events.front(), "100 0 0");
    EXPECT_EQ(GET_APP_DATA(dialog), 42);
    EXPECT_TRUE(xvt_widget(dialog)->isVisible());
    EXPECT_EQ(title(dialog), "Main Test");
    auto* ok = qobject_cast<QPushButton*>(xvt_widget(ctl(2)));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(qobject_cast<QPushButton*>(xvt_widget(ctl(3)))->isDefault());
}

TEST_F(DialogTest, EditFieldKeepsAllByteValues) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    SET_TITLE(ctl(10), all.c_str());
    EXPECT_EQ(title(ctl(10)), all);
}

TEST_F(DialogTest, TitleIsCutToTheBuffer) {
    SET_TITLE(ctl(10), "abcdefgh");
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(GET_TITLE(ctl(10), buffer, 5), buffer);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(title(ctl(10), 1), "");
    EXPECT_EQ(GET_TITLE(ctl(10), buffer, 0), nullptr);
}

TEST_F(DialogTest, PathFieldUsesTheFileSystemEncoding) {
    const std::string utf8_path = "/tmp/caf\xC3\xA9";
    SET_TITLE(ctl(12), utf8_path.c_str());
    EXPECT_EQ(qobject_cast<QLineEdit*>(xvt_widget(ctl(12)))->text(), QString::fromUtf8("/tmp/caf\xC3\xA9"));
    EXPECT_EQ(title(ctl(12)), utf8_path);
}

// A path field's limit is the program's buffer in bytes: a character that
// takes two bytes is refused where only one is left.
TEST_F(DialogTest, PathFieldLimitCountsBytes) {
    auto* edit = qobject_cast<QLineEdit*>(xvt_widget(ctl(12)));
    ASSERT_NE(edit, nullptr);
    edit->setMaxLength(5);
    edit->insert("abcd");
    edit->insert(QString::fromUtf8("\xC3\xA9"));
    EXPECT_EQ(title(ctl(12)), "abcd");
    edit->insert("e");
    EXPECT_EQ(title(ctl(12)), "abcde");
    edit->setText("ab");
    edit->insert(QString::fromUtf8("\xC3\xA9"));
    EXPECT_EQ(title(ctl(12), 6), "ab\xC3\xA9");
}

TEST_F(DialogTest, CheckBoxChangesOnlyThroughTheProgram) {
    QAbstractButton* box = button(11);
    ASSERT_NE(box, nullptr);
    box->click();  // the handler toggles it once
    EXPECT_EQ(GET_CHECKED_STATE(ctl(11)), 1);
    EXPECT_TRUE(contains("100 15 11"));
    box->click();
    EXPECT_EQ(GET_CHECKED_STATE(ctl(11)), 0);

    // A handler that does nothing leaves the mark alone.
    CLOSE_WINDOW(dialog);
    auto ignore_all = [](WINDOW win, S_EVENT* ep) -> int32_t {
        if (ep->type == E_CLOSE) CLOSE_WINDOW(win);
        return 0;
    };
    dialog = CREATE_RES_DIALOG(WD_MODELESS, main_dialog, -1, ignore_all, 0);
    button(11)->click();
    EXPECT_EQ(GET_CHECKED_STATE(ctl(11)), 0);
    button(21)->click();
    EXPECT_EQ(GET_CHECKED_STATE(ctl(21)), 0);
    WIN_CHECK_BOX(ctl(11), 1);
    EXPECT_EQ(GET_CHECKED_STATE(ctl(11)), 1);
}

// The keyboard reaches a check box through Space and through its mnemonic;
// either way the program hears of it once and the mark stays as it was.
TEST_F(DialogTest, KeyboardOnACheckBoxOnlyAsksTheProgram) {
    CLOSE_WINDOW(dialog);
    auto count_clicks = [](WINDOW win, S_EVENT* ep) -> int32_t {
        if (ep->type == E_CONTROL) events.push_back("click " + std::to_string(ep->word));
        if (ep->type == E_CLOSE) CLOSE_WINDOW(win);
        return 0;
    };
    dialog = CREATE_RES_DIALOG(WD_MODELESS, main_dialog, -1, count_clicks, 0);
    ASSERT_NE(dialog, 0);
    events.clear();
    QAbstractButton* box = button(11);
    for (QAbstractButton* target : {box, button(21)}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
        QCoreApplication::sendEvent(target, &release);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"click 11", "click 21"}));
    EXPECT_EQ(GET_CHECKED_STATE(ctl(11)), 0);
    EXPECT_EQ(GET_CHECKED_STATE(ctl(21)), 0);

    // Alt and the underlined letter, through Qt's shortcut map as a key
    // from the window system goes.
    events.clear();
    SET_TITLE(ctl(11), "&Keep");
    QWidget* window = xvt_widget(dialog);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(box, 0, Qt::Key_K, Qt::AltModifier, "k", false, 1));
    QElapsedTimer waited;
    waited.start();
    while (events.empty() && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(events, (std::vector<std::string>{"click 11"}));
    EXPECT_EQ(GET_CHECKED_STATE(ctl(11)), 0);
}

TEST_F(DialogTest, RadioGroupFollowsTheProgram) {
    button(21)->click();
    EXPECT_EQ(GET_CHECKED_STATE(ctl(20)), 0);
    EXPECT_EQ(GET_CHECKED_STATE(ctl(21)), 1);
    button(22)->click();
    EXPECT_EQ(GET_CHECKED_STATE(ctl(21)), 0);
    EXPECT_EQ(GET_CHECKED_STATE(ctl(22)), 1);
    // Two set at once is the program's to decide; the toolkit does not interfere.
    WIN_CHECK_BOX(ctl(20), 1);
    EXPECT_EQ(GET_CHECKED_STATE(ctl(20)), 1);
    EXPECT_EQ(GET_CHECKED_STATE(ctl(22)), 1);
}

TEST_F(DialogTest, EnableWindow) {
    ENABLE_WINDOW(ctl(2), 0);
    EXPECT_FALSE(xvt_widget(ctl(2))->isEnabled());
    ENABLE_WINDOW(ctl(2), 1);
    EXPECT_TRUE(xvt_widget(ctl(2))->isEnabled());
}

TEST_F(DialogTest, EscapeAndFrameCloseOnlyAskTheHandler) {
    refuse_close = true;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(xvt_widget(dialog), &escape);
    EXPECT_TRUE(contains("100 5 0"));
    ASSERT_NE(xvt_widget(dialog), nullptr);
    EXPECT_TRUE(xvt_widget(dialog)->isVisible());
    events.clear();
    xvt_widget(dialog)->close();
    EXPECT_TRUE(contains("100 5 0"));
    EXPECT_TRUE(xvt_widget(dialog)->isVisible());

    QMetaObject::invokeMethod(xvt_widget(dialog), "accept");  // as a form's button box would
    EXPECT_TRUE(xvt_widget(dialog)->isVisible());

    refuse_close = false;
    QWidget* widget = xvt_widget(dialog);
    widget->close();
    EXPECT_EQ(xvt_widget(dialog), nullptr);  // the handler closed it
    EXPECT_FALSE(widget->isVisible());
}

TEST_F(DialogTest, ModelessDialogIsServedByProcessEvents) {
    QMetaObject::invokeMethod(button(11), "click", Qt::QueuedConnection);
    EXPECT_FALSE(contains("100 15 11"));
    PROCESS_EVENTS();
    EXPECT_TRUE(contains("100 15 11"));
    EXPECT_EQ(GET_CHECKED_STATE(ctl(11)), 1);
}

TEST_F(DialogTest, StaleValuesAreHarmless) {
    WINDOW edit = ctl(10);
    QWidget* widget = xvt_widget(dialog);
    CLOSE_WINDOW(dialog);
    EXPECT_TRUE(contains("100 1 0"));
    EXPECT_FALSE(widget->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const WINDOW stale_values[] = {dialog, edit, 0, -1, 0x7FFFFFFF};
    for (WINDOW stale : stale_values) {
        char buffer[8] = "x";
        EXPECT_EQ(GET_TITLE(stale, buffer, 8), nullptr);
        SET_TITLE(stale, "y");
        EXPECT_EQ(GET_CTL_WINDOW(stale, 10), 0);
        EXPECT_EQ(GET_CHECKED_STATE(stale), 0);
        WIN_CHECK_BOX(stale, 1);
        ENABLE_WINDOW(stale, 0);
        EXPECT_EQ(GET_APP_DATA(stale), 0);
        WIN_LIST_ADD(stale, -1, "z");
        EXPECT_EQ(WIN_LIST_COUNT_ALL(stale), 0);
        EXPECT_EQ(WIN_LIST_GET_SEL_INDEX(stale), -1);
        EXPECT_EQ(WIN_LIST_GET_ALL(stale), nullptr);
        EXPECT_EQ(GET_VALUE(stale, ATTR_NATIVE_WINDOW), 0);
        WIN_CHECK_RADIO_BUTTON(stale, &stale, 1);
        WIN_LIST_CLEAR(stale);
        WIN_LIST_DELETE(stale, 0);
        WIN_LIST_SET_SEL(stale, 0, 1);
        EXPECT_EQ(WIN_LIST_GET_ELT(stale, 0, buffer, 8), nullptr);
        SLIST items = SLIST_NEW();
        SLIST_ADD(items, nullptr, "z", 0);
        WIN_LIST_ADD(stale, -1, items);
        SLIST_DISPOSE(items);
        WIN_MENU_ENABLE(stale, 1, 0);
        CLEAR_WINDOW(stale, COLOR_WHITE);
        CLOSE_WINDOW(stale);
    }
}

TEST_F(DialogTest, ListBox) {
    WINDOW list = ctl(30);
    WIN_LIST_CLEAR(list);
    EXPECT_EQ(WIN_LIST_GET_SEL_INDEX(list), -1);
    SLIST items = SLIST_NEW();
    SLIST_ADD(items, nullptr, "*.*", 0);
    SLIST_ADD(items, nullptr, "", 0);
    SLIST_ADD(items, nullptr, "caf\xE9", 0);
    WIN_LIST_ADD(list, -1, items);
    SLIST_DISPOSE(items);
    WIN_LIST_ADD(list, -1, "last");
    WIN_LIST_ADD(list, 0, "first");
    EXPECT_EQ(WIN_LIST_COUNT_ALL(list), 5);

    char buffer[4];
    EXPECT_STREQ(WIN_LIST_GET_ELT(list, 3, buffer, 4), "caf");
    EXPECT_STREQ(WIN_LIST_GET_ELT(list, 4, buffer, 4), "las");
    EXPECT_EQ(WIN_LIST_GET_ELT(list, 5, buffer, 4), nullptr);
    EXPECT_EQ(WIN_LIST_GET_SEL_INDEX(list), -1);

    WIN_LIST_SET_SEL(list, 2, 1);
    EXPECT_EQ(WIN_LIST_GET_SEL_INDEX(list), 2);
    WIN_LIST_SET_SEL(list, 0, 1);
    EXPECT_EQ(WIN_LIST_GET_SEL_INDEX(list), 0);
    WIN_LIST_DELETE(list, 0);
    WIN_LIST_DELETE(list, 9);  // past the end: nothing
    EXPECT_EQ(WIN_LIST_COUNT_ALL(list), 4);

    SLIST all = WIN_LIST_GET_ALL(list);
    std::vector<std::string> texts;
    for (SLIST_ELT e = SLIST_FIRST(all); e != nullptr; e = SLIST_NEXT(all, e))
        texts.push_back(SLIST_GET(all, e, nullptr));
    SLIST_DISPOSE(all);
    EXPECT_EQ(texts, (std::vector<std::string>{"*.*", "", "caf\xE9", "last"}));

    WIN_LIST_CLEAR(list);
    SLIST none = WIN_LIST_GET_ALL(list);
    ASSERT_NE(none, nullptr);  // an empty list, not none
    EXPECT_EQ(SLIST_FIRST(none), nullptr);
    SLIST_DISPOSE(none);
}

// A dialog opened from a modal dialog's handler is a child window of it;
// its controls are not the outer dialog's, even where the outer has no
// control of that id.
TEST(ResourceDialog, ControlsOfADialogOpenedAboveAreNotItsOwn) {
    register_all();
    static WINDOW outer = 0;
    static WINDOW outer_sees = -1;
    static WINDOW inner_sees = 0;
    static const EVENT_HANDLER inner_eh = [](WINDOW win, S_EVENT* ep) -> int32_t {
        if (ep->type == E_CREATE) {
            outer_sees = GET_CTL_WINDOW(outer, 50);
            inner_sees = GET_CTL_WINDOW(win, 50);
            CLOSE_WINDOW(win);
        }
        return 0;
    };
    auto outer_eh = [](WINDOW win, S_EVENT* ep) -> int32_t {
        if (ep->type == E_CREATE) {
            outer = win;
            QTimer::singleShot(0, [win] {
                CREATE_RES_DIALOG(WD_MODAL, nested_dialog, -1, inner_eh, 0);
                CLOSE_WINDOW(win);
            });
        }
        if (ep->type == E_CLOSE) CLOSE_WINDOW(win);
        return 0;
    };
    CREATE_RES_DIALOG(WD_MODAL, main_dialog, -1, outer_eh, 0);
    EXPECT_EQ(outer_sees, 0);
    EXPECT_NE(inner_sees, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ResourceDialog, UnknownResourceGivesNone) {
    EXPECT_EQ(CREATE_RES_DIALOG(WD_MODELESS, 12345, -1, main_dialog_eh, 0), 0);
    EXPECT_EQ(CREATE_RES_DIALOG(WD_MODAL, 12345, -1, main_dialog_eh, 0), 0);
}

TEST(ResourceDialog, ClosedDuringCreateNeverShows) {
    register_all();
    auto close_at_once = [](WINDOW win, S_EVENT* ep) -> int32_t {
        if (ep->type == E_CREATE) CLOSE_WINDOW(win);
        return 0;
    };
    EXPECT_EQ(CREATE_RES_DIALOG(WD_MODAL, main_dialog, -1, close_at_once, 0), 0);
    EXPECT_EQ(CREATE_RES_DIALOG(WD_MODELESS, main_dialog, -1, close_at_once, 0), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The prompt proposes the buffer's text; taken unchanged, it comes back
// byte for byte, and the field takes no more than the buffer holds.
TEST(StringPrompt, ProposesTheBufferAndGivesItBackWhenTaken) {
    QString proposed, label;
    int room = 0;
    xvt_hooks hooks;
    hooks.opened = [&](const xvt_modal& info) {
        auto* dialog = qobject_cast<QInputDialog*>(info.widget);
        if (info.kind != xvt_modal_kind::prompt || dialog == nullptr) return;
        proposed = dialog->textValue();
        label = info.title;
        if (auto* edit = dialog->findChild<QLineEdit*>()) room = edit->maxLength();
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
    xvt_set_hooks(hooks);
    char buffer[64] = "*.\xE9*";
    char* answer = GET_STR_RESPONSE("File to \x93include\x94", buffer, 64);
    xvt_set_hooks(xvt_hooks{});
    EXPECT_EQ(answer, buffer);
    EXPECT_STREQ(buffer, "*.\xE9*");
    EXPECT_EQ(proposed, QString::fromUtf8("*.\u00E9*"));
    EXPECT_EQ(label, QString::fromUtf8("File to \u201Cinclude\u201D"));
    EXPECT_EQ(room, 63);
}

TEST(ResourceStrings, CutAndMissing) {
    static const XVT_STRING strings[] = {{18002, "Out of Memory"}, {0, nullptr}};
    xvt_register_strings(strings);
    char buffer[200];
    EXPECT_STREQ(GET_RES_STR(18002, buffer, 200), "Out of Memory");
    EXPECT_STREQ(GET_RES_STR(18002, buffer, 4), "Out");
    EXPECT_EQ(GET_RES_STR(18099, buffer, 200), nullptr);
    EXPECT_STREQ(buffer, "");
}
