// The arrow keys in the real dialogs: each group of radio buttons is the
// program's own (consecutive ids within one layout), so an arrow never
// crosses into the group beside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "toolkit/xvt.h"
#include "toolkit/xvt_qt.h"

namespace {

std::vector<std::string> clicks;

int32_t record_clicks(WINDOW win, S_EVENT* ep) {
    if (ep->type == E_CONTROL) clicks.push_back("click " + std::to_string(ep->word));
    if (ep->type == E_CLOSE) CLOSE_WINDOW(win);
    return 0;
}

class radio_keys : public testing::Test {
protected:
    void open(int16_t rid) {
        register_resources();
        dialog = CREATE_RES_DIALOG(WD_MODELESS, rid, -1, record_clicks, 0);
        ASSERT_NE(dialog, 0);
        QWidget* window = xvt_widget(dialog);
        window->activateWindow();
        QApplication::setActiveWindow(window);
        clicks.clear();
    }
    void TearDown() override {
        if (dialog != 0) CLOSE_WINDOW(dialog);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget* control(int16_t id) { return xvt_widget(GET_CTL_WINDOW(dialog, id)); }
    int focused_id() {
        QWidget* widget = xvt_widget(dialog)->focusWidget();
        return widget == nullptr ? -1 : widget->property("ctlId").toInt();
    }
    // To the focus, as the window system sends keys; to the control itself
    // where it cannot take the focus.
    void press(int16_t at, int key) {
        QWidget* target = control(at);
        if (target->isEnabled()) {
            target->setFocus(Qt::TabFocusReason);
            target = xvt_widget(dialog)->focusWidget();
        }
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &up);
    }
    WINDOW dialog = 0;
};

const char* key_name(int key) {
    switch (key) {
    case Qt::Key_Up: return "Up";
    case Qt::Key_Down: return "Down";
    case Qt::Key_Left: return "Left";
    case Qt::Key_Right: return "Right";
    default: return "?";
    }
}

struct arrow_case {
    int16_t from;
    int key;
    int16_t to;  // the focus afterwards; a move clicks it, staying clicks nothing
};

// Dialog 1500 has four groups, laid out in one grid: Do / Do Not (10, 11),
// Match / Start with / Contain (15 to 17), and the same for the text (20,
// 21 and 25 to 27). "Match string" stands right of "Do" and below nothing,
// yet neither arrow reaches it from "Do Not".
TEST_F(radio_keys, extraction_criteria_keep_their_four_groups) {
    open(1500);
    const arrow_case cases[] = {
        {10, Qt::Key_Down, 11}, {11, Qt::Key_Up, 10},   {11, Qt::Key_Down, 11},  {11, Qt::Key_Right, 11},
        {10, Qt::Key_Up, 10},   {15, Qt::Key_Up, 15},   {15, Qt::Key_Left, 15},  {15, Qt::Key_Down, 16},
        {16, Qt::Key_Down, 17}, {17, Qt::Key_Down, 17}, {17, Qt::Key_Up, 16},    {20, Qt::Key_Down, 21},
        {21, Qt::Key_Down, 21}, {25, Qt::Key_Up, 25},   {26, Qt::Key_Right, 27}, {27, Qt::Key_Down, 27},
    };
    for (const arrow_case& c : cases) {
        SCOPED_TRACE(std::string(key_name(c.key)) + " from " + std::to_string(c.from));
        clicks.clear();
        press(c.from, c.key);
        EXPECT_EQ(focused_id(), c.to);
        const std::vector<std::string> expected =
            c.to == c.from ? std::vector<std::string>{} : std::vector<std::string>{"click " + std::to_string(c.to)};
        EXPECT_EQ(clicks, expected);
    }
    for (int16_t id : {10, 11, 15, 16, 17, 20, 21, 25, 26, 27})
        EXPECT_EQ(GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, id)), 0) << id;
}

// With "Remove matching cards" off the program disables its radio buttons;
// then the arrows do nothing there, nor from a button left alone among
// disabled ones (no jump on to "Ignore Case").
TEST_F(radio_keys, merge_options_disabled_buttons_take_no_arrows) {
    open(1410);
    for (int16_t id : {20, 21, 22}) ENABLE_WINDOW(GET_CTL_WINDOW(dialog, id), 0);
    for (int16_t id : {20, 21, 22}) {
        for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) press(id, key);
    }
    EXPECT_TRUE(clicks.empty());

    ENABLE_WINDOW(GET_CTL_WINDOW(dialog, 20), 1);
    press(20, Qt::Key_Down);
    EXPECT_EQ(focused_id(), 20);
    EXPECT_TRUE(clicks.empty());
    ENABLE_WINDOW(GET_CTL_WINDOW(dialog, 22), 1);
    press(20, Qt::Key_Down);
    EXPECT_EQ(focused_id(), 22);
    EXPECT_EQ(clicks, (std::vector<std::string>{"click 22"}));
}

// The controls that Tab reaches, in order, from the first control a Tab
// reaches from the dialog: real Tab presses to the focused widget.
std::vector<int> tab_stops(WINDOW dialog) {
    QWidget* window = xvt_widget(dialog);
    if (QWidget* focus = window->focusWidget()) focus->clearFocus();
    std::vector<int> ids;
    QWidget* first = nullptr;
    for (int i = 0; i < 64; ++i) {
        QWidget* focus = window->focusWidget();
        if (focus == nullptr) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &tab);
            continue;
        }
        if (focus == first) break;
        if (first == nullptr) first = focus;
        ids.push_back(focus->property("ctlId").isValid() ? focus->property("ctlId").toInt() : -1);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &tab);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool holds(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// A group of radio buttons is one Tab stop: its checked button, or its
// first while none is checked; a disabled button is never one.
TEST_F(radio_keys, each_group_is_one_tab_stop) {
    struct group_case {
        int16_t rid;
        std::vector<int16_t> check;  // set by the program before the Tabs
        std::vector<int16_t> disable;
        std::vector<int> stops;   // the radio buttons among the stops
        std::vector<int> radios;  // every radio button of the dialog
    };
    const group_case cases[] = {
        {1500, {}, {}, {10, 15, 20, 25}, {10, 11, 15, 16, 17, 20, 21, 25, 26, 27}},
        {1500, {11, 17, 20, 26}, {}, {11, 17, 20, 26}, {10, 11, 15, 16, 17, 20, 21, 25, 26, 27}},
        {1410, {21}, {}, {21}, {20, 21, 22}},
        {1410, {}, {20}, {21}, {20, 21, 22}},
        {1010, {12}, {}, {12}, {10, 11, 12}},
        {1440, {}, {}, {11}, {11, 12}},
    };
    for (const group_case& c : cases) {
        SCOPED_TRACE("dialog " + std::to_string(c.rid));
        open(c.rid);
        for (int16_t id : c.check) WIN_CHECK_BOX(GET_CTL_WINDOW(dialog, id), 1);
        for (int16_t id : c.disable) ENABLE_WINDOW(GET_CTL_WINDOW(dialog, id), 0);
        std::vector<int> stops = tab_stops(dialog);
        std::vector<int> radio_stops;
        for (int id : c.radios)
            if (holds(stops, id)) radio_stops.push_back(id);
        EXPECT_EQ(radio_stops, c.stops);
        EXPECT_TRUE(holds(stops, 3)) << "Cancel is a stop";
        CLOSE_WINDOW(dialog);
        dialog = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
