// The arrow keys within a group of radio buttons: they move the focus and
// click, as the mouse would; the check mark stays the program's to set.
#include "test_dialogs.h"

#include "toolkit/xvt_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace test_ui;

namespace {

int32_t record_clicks(WINDOW win, S_EVENT* ep) {
    if (ep->type == E_CONTROL) events.push_back("click " + std::to_string(ep->word));
    if (ep->type == E_CLOSE) CLOSE_WINDOW(win);
    return 0;
}

class RadioKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        register_all();
        events.clear();
        refuse_close = false;
    }
    void TearDown() override {
        if (dialog != 0) CLOSE_WINDOW(dialog);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void open(EVENT_HANDLER eh) {
        dialog = CREATE_RES_DIALOG(WD_MODELESS, main_dialog, -1, eh, 0);
        ASSERT_NE(dialog, 0);
        QWidget* window = xvt_widget(dialog);
        window->activateWindow();
        QApplication::setActiveWindow(window);
        events.clear();
    }
    QWidget* control(int16_t id) { return xvt_widget(GET_CTL_WINDOW(dialog, id)); }
    void focus(int16_t id) { control(id)->setFocus(Qt::TabFocusReason); }
    int focused_id() {
        QWidget* widget = xvt_widget(dialog)->focusWidget();
        return widget == nullptr ? -1 : widget->property("ctlId").toInt();
    }
    // The key goes where the window system sends it: to the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = xvt_widget(dialog)->focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(target, &up);
    }
    WINDOW dialog = 0;
};

struct arrow_case {
    const char* name;
    int16_t from;
    int key;
    int16_t to;                       // where the focus ends
    std::vector<std::string> clicks;  // what the program hears
};

// Radio buttons 20 to 22 share one layout with the dialog's other controls;
// the ends do not wrap and the arrows never leave the group.
TEST_F(RadioKeysTest, ArrowsClickTheNeighbourAndChangeNoMark) {
    open(record_clicks);
    const arrow_case cases[] = {
        {"down", 20, Qt::Key_Down, 21, {"click 21"}},   {"right", 21, Qt::Key_Right, 22, {"click 22"}},
        {"up", 22, Qt::Key_Up, 21, {"click 21"}},       {"left", 21, Qt::Key_Left, 20, {"click 20"}},
        {"down at the last", 22, Qt::Key_Down, 22, {}}, {"right at the last", 22, Qt::Key_Right, 22, {}},
        {"up at the first", 20, Qt::Key_Up, 20, {}},    {"left at the first", 20, Qt::Key_Left, 20, {}},
    };
    for (const arrow_case& c : cases) {
        SCOPED_TRACE(c.name);
        focus(c.from);
        events.clear();
        press(c.key);
        EXPECT_EQ(focused_id(), c.to);
        EXPECT_EQ(events, c.clicks);
        for (int16_t id : {20, 21, 22}) EXPECT_EQ(GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, id)), 0) << id;
    }
}

// The program that answers the click moves the mark with the focus.
TEST_F(RadioKeysTest, ProgramMovesTheMarkWithTheArrows) {
    open(main_dialog_eh);
    focus(20);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(focused_id(), 22);
    EXPECT_EQ(GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, 20)), 0);
    EXPECT_EQ(GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, 21)), 0);
    EXPECT_EQ(GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, 22)), 1);
    press(Qt::Key_Up);
    EXPECT_EQ(GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, 21)), 1);
    EXPECT_EQ(GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, 22)), 0);
}

TEST_F(RadioKeysTest, DisabledButtonIsSkipped) {
    open(record_clicks);
    ENABLE_WINDOW(GET_CTL_WINDOW(dialog, 21), 0);
    focus(20);
    press(Qt::Key_Down);
    EXPECT_EQ(focused_id(), 22);
    press(Qt::Key_Up);
    EXPECT_EQ(focused_id(), 20);
    EXPECT_EQ(events, (std::vector<std::string>{"click 22", "click 20"}));

    // With nothing left to go to, the arrow stays in the group.
    ENABLE_WINDOW(GET_CTL_WINDOW(dialog, 22), 0);
    events.clear();
    press(Qt::Key_Down);
    EXPECT_EQ(focused_id(), 20);
    EXPECT_TRUE(events.empty());
}

// Check boxes, push buttons and arrows with a modifier keep Qt's own
// handling, which never asks the program.
TEST_F(RadioKeysTest, OtherButtonsAndModifiedArrowsAreNotTheGroups) {
    open(record_clicks);
    for (int16_t id : {11, 2}) {
        SCOPED_TRACE(id);
        focus(id);
        events.clear();
        press(Qt::Key_Down);
        press(Qt::Key_Up);
        EXPECT_TRUE(events.empty());
    }
    EXPECT_EQ(GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, 11)), 0);
    focus(20);
    events.clear();
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(events.empty());
    // A keypad arrow is an arrow.
    focus(20);
    press(Qt::Key_Down, Qt::KeypadModifier);
    EXPECT_EQ(events, (std::vector<std::string>{"click 21"}));
}

}  // namespace
