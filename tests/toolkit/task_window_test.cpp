// The task window: start and end, menus and keys, focus, repaint, values,
// the busy cursor, and several runs in one process.
#include "test_dialogs.h"

#include "app/play/script_player.h"
#include "toolkit/xvt_internal.h"
#include "toolkit/xvt_qt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

using namespace test_ui;

namespace {

class TaskWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        commands.clear();
        for (int id : {20, 21, 30}) commands[id] = [](WINDOW) {};
        commands[1] = [](WINDOW) { CREATE_RES_DIALOG(WD_MODAL, main_dialog, -1, main_dialog_eh, 0); };
    }
};

int count_of(const std::string& event) {
    int n = 0;
    for (const std::string& e : events) n += e == event;
    return n;
}

}  // namespace

TEST_F(TaskWindowTest, LifeCycle) {
    WINDOW during = 0;
    WINDOW native = 0;
    QString title;
    commands[40] = [&](WINDOW win) {
        during = GET_VALUE(0, ATTR_TASK_WINDOW);
        native = GET_VALUE(win, ATTR_NATIVE_WINDOW);
        title = xvt_widget(win)->windowTitle();
    };
    std::string failure;
    EXPECT_TRUE(run_script("command 40\n", &failure)) << failure;
    EXPECT_EQ(events.front(), "task 0 0");  // create first
    EXPECT_EQ(events.back(), "task 1 0");   // destroy last
    EXPECT_NE(during, 0);
    EXPECT_EQ(native, during);
    EXPECT_EQ(title, "Toolkit Test");
    EXPECT_EQ(GET_VALUE(0, ATTR_TASK_WINDOW), 0);  // after the run
    EXPECT_EQ(xvt_widget(during), nullptr);
    EXPECT_TRUE(contains("task 2 1"));  // activated
    EXPECT_TRUE(contains("task 4 0"));  // painted

    SET_VALUE(0, ATTR_10007, 1);
    EXPECT_EQ(GET_VALUE(0, ATTR_10007), 1);
}

TEST_F(TaskWindowTest, SeveralRunsInOneProcess) {
    WINDOW first = 0;
    commands[40] = [&](WINDOW win) { first = win; };
    std::string failure;
    ASSERT_TRUE(run_script("command 40\n", &failure)) << failure;
    WINDOW second = 0;
    commands[40] = [&](WINDOW win) {
        second = win;
        char buffer[8];
        EXPECT_EQ(GET_TITLE(first, buffer, 8), nullptr);  // the first run's window is stale
    };
    ASSERT_TRUE(run_script("command 40\n", &failure)) << failure;
    EXPECT_NE(first, second);
}

TEST_F(TaskWindowTest, MenusAndKeys) {
    commands[40] = [](WINDOW win) { WIN_MENU_ENABLE(win, 20, 0); };
    commands[41] = [](WINDOW win) { WIN_MENU_ENABLE(win, 20, 1); };
    std::string failure;
    EXPECT_TRUE(
        run_script("menu \"&Edit\" \"&Greyed\"\n"
                   "menu \"&Edit\" \"&More\" \"&Deep\"\n"
                   "key \"Ctrl+G\"\n"
                   "key \"Shift+Ins\"\n"
                   "command 40\n"
                   "expect menu \"&Edit\" \"&Greyed\" enabled 0\n"
                   "key \"Ctrl+G\"\n"
                   "command 41\n"
                   "key \"Ctrl+G\"\n"
                   "key \"Ctrl+O\"\n"
                   "dialog 100\n"
                   "    press 3\n",
                   &failure))
        << failure;
    EXPECT_EQ(count_of("task 13 20"), 3);  // menu, key, key again once enabled; not while greyed
    EXPECT_EQ(count_of("task 13 21"), 1);
    EXPECT_EQ(count_of("task 13 30"), 1);  // a key without a menu item
    EXPECT_EQ(count_of("task 13 1"), 1);
}

TEST_F(TaskWindowTest, MenuShowsItsKeyAndMnemonics) {
    QString shown;
    commands[40] = [&](WINDOW) {
        for (QAction* menu : xvt_task_widget()->menuBar()->actions()) {
            if (menu->isSeparator()) continue;
            shown += menu->text() + ":";
            for (QAction* item : menu->menu()->actions())
                shown += item->isSeparator() ? QString("-,") : item->text() + "[" + item->shortcut().toString() + "],";
        }
    };
    std::string failure;
    EXPECT_TRUE(run_script("command 40\n", &failure)) << failure;
    EXPECT_EQ(shown, "&File:&Open Main[Ctrl+O],-,E&xit[],&Edit:&Greyed[Ctrl+G],&More[],");
}

TEST_F(TaskWindowTest, GreyedMenuItemCannotBePicked) {
    commands[40] = [](WINDOW win) { WIN_MENU_ENABLE(win, 20, 0); };
    std::string failure;
    EXPECT_FALSE(run_script("command 40\nmenu \"&Edit\" \"&Greyed\"\n", &failure));
    EXPECT_EQ(failure, "line 2: menu \"&Edit\" \"&Greyed\": the item is greyed out");
    EXPECT_EQ(count_of("task 13 20"), 0);
}

TEST_F(TaskWindowTest, FrameCloseAsksTheHandler) {
    commands[40] = [](WINDOW win) { xvt_widget(win)->close(); };
    std::string failure;
    EXPECT_FALSE(run_script("command 40\ncommand 1\n", &failure));  // the handler closes on close
    EXPECT_TRUE(contains("task 5 0"));
    EXPECT_EQ(failure, "line 2: command 1: not played: the program ended first");
}

TEST_F(TaskWindowTest, CloseDuringCreateEndsTheRun) {
    register_all();
    events.clear();
    auto close_at_create = [](WINDOW win, S_EVENT* ep) -> int32_t {
        events.push_back("task " + std::to_string(ep->type));
        if (ep->type == E_CREATE) CLOSE_WINDOW(win);
        return 0;
    };
    run_task_window(close_at_create);
    EXPECT_EQ(events, (std::vector<std::string>{"task 0", "task 1"}));
}

TEST_F(TaskWindowTest, ClearWindowPaintsTheClientArea) {
    QColor seen;
    commands[40] = [&](WINDOW win) {
        CLEAR_WINDOW(win, 0x00FF0000);
        QImage image = xvt_task_widget()->centralWidget()->grab().toImage();
        seen = image.pixelColor(image.width() / 2, image.height() / 2);
        CLEAR_WINDOW(win, COLOR_WHITE);
    };
    std::string failure;
    EXPECT_TRUE(run_script("command 40\n", &failure)) << failure;
    EXPECT_EQ(seen, QColor(255, 0, 0));
}

TEST_F(TaskWindowTest, WaitCursorLastsUntilTheUserIsAsked) {
    bool during = false, after = true, second_after = true;
    commands[40] = [&](WINDOW) {
        WAIT_CURSOR();
        WAIT_CURSOR();  // twice is still one busy cursor
        during = QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        XVT_ERROR("Busy");
        after = QApplication::overrideCursor() != nullptr;
    };
    commands[41] = [&](WINDOW) {
        WAIT_CURSOR();
        PROCESS_EVENTS();  // a long operation keeping the screen alive stays busy
        second_after = QApplication::overrideCursor() != nullptr;
    };
    std::string failure;
    EXPECT_TRUE(run_script("command 40\nerror \"Busy\"\ncommand 41\n", &failure)) << failure;
    EXPECT_TRUE(during);
    EXPECT_FALSE(after);
    EXPECT_TRUE(second_after);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // gone once the loop waited again
}

TEST_F(TaskWindowTest, ProgressStyleModelessDuringACommand) {
    // A command keeps a modeless dialog up and polls it, as a long operation does;
    // the script presses its button while the command runs.
    static WINDOW progress = 0;
    static bool cancelled = false;
    cancelled = false;
    commands[40] = [](WINDOW) {
        auto eh = [](WINDOW win, S_EVENT* ep) -> int32_t {
            if (ep->type == E_CONTROL && ep->word == 3) cancelled = true;
            if (ep->type == E_CLOSE) CLOSE_WINDOW(win);
            return 0;
        };
        progress = CREATE_RES_DIALOG(WD_MODELESS, main_dialog, -1, eh, 0);
        for (int i = 0; i < 100000 && !cancelled; ++i) PROCESS_EVENTS();
        CLOSE_WINDOW(progress);
        events.push_back(cancelled ? "cancelled" : "ran out");
    };
    std::string failure;
    EXPECT_TRUE(run_script("command 40\ndialog 100\n    press 3\n", &failure)) << failure;
    EXPECT_TRUE(contains("cancelled"));
}

// While a command runs, its progress dialog lets the loop serve the menu
// bar and the keys; a second command then would pull the card list from
// under the first, so the toolkit drops it.
TEST_F(TaskWindowTest, ACommandNeverStartsInsideAnother) {
    commands[40] = [](WINDOW) {
        xvt_detail::menu_action(20)->trigger();
        xvt_send_command(20);
        events.push_back("40 done");
    };
    std::string failure;
    EXPECT_TRUE(run_script("command 40\nkey \"Ctrl+G\"\n", &failure)) << failure;
    EXPECT_EQ(count_of("task 13 20"), 1);  // the key after the command, only
    EXPECT_LT(index_of("40 done"), index_of("task 13 20"));
}

// A modal dialog holds up the windows below it, and only those: a window
// of its own, as the help viewer that a Help button opens, stays usable.
TEST_F(TaskWindowTest, ModalDialogBlocksOnlyTheWindowsBelowIt) {
    struct blocked_counter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::WindowBlocked;
            return false;
        }
    };
    static blocked_counter task_blocked, viewer_blocked, outer_blocked;
    task_blocked.count = viewer_blocked.count = outer_blocked.count = 0;
    static std::unique_ptr<QWidget> viewer;
    commands[40] = [](WINDOW win) {
        xvt_widget(win)->installEventFilter(&task_blocked);
        viewer = std::make_unique<QWidget>(nullptr, Qt::Window);
        viewer->installEventFilter(&viewer_blocked);
        viewer->show();
        auto outer_eh = [](WINDOW dialog, S_EVENT* ep) -> int32_t {
            if (ep->type == E_CREATE) xvt_widget(dialog)->installEventFilter(&outer_blocked);
            return main_dialog_eh(dialog, ep);
        };
        CREATE_RES_DIALOG(WD_MODAL, main_dialog, -1, outer_eh, 0);
    };
    std::string failure;
    EXPECT_TRUE(
        run_script("command 40\ndialog 100\n    press 4\ndialog 200\n    press 2\ndialog 100\n    press 2\n", &failure))
        << failure;
    EXPECT_GT(task_blocked.count, 0);
    EXPECT_GT(outer_blocked.count, 0);  // by the dialog opened above it
    EXPECT_EQ(viewer_blocked.count, 0);
    viewer.reset();
}

// A script that fails while a command polls its progress dialog ends the
// run: the dialog is closed from its frame, as the user would close it.
TEST_F(TaskWindowTest, FailureDuringAProgressLoopClosesTheDialog) {
    static bool closed = false;
    closed = false;
    commands[40] = [](WINDOW) {
        auto eh = [](WINDOW win, S_EVENT* ep) -> int32_t {
            if (ep->type == E_CLOSE) {
                closed = true;
                CLOSE_WINDOW(win);
            }
            return 0;
        };
        WINDOW progress = CREATE_RES_DIALOG(WD_MODELESS, main_dialog, -1, eh, 0);
        QElapsedTimer waited;
        waited.start();
        while (!closed && waited.elapsed() < 20000) PROCESS_EVENTS();
        CLOSE_WINDOW(progress);
        events.push_back(closed ? "closed" : "ran out");
    };
    std::string failure;
    EXPECT_FALSE(run_script("command 40\ndialog 100\n    press 77\n", &failure));
    EXPECT_EQ(failure, "line 3: dialog 100: press 77: the dialog has no control 77");
    EXPECT_TRUE(contains("closed"));
}

TEST_F(TaskWindowTest, SessionEndAsksTheProgram) {
    // The handler as the program has it: word 1 consents, word 0 closes.
    static bool consent = false;
    static bool asked = false, refused = false;
    asked = refused = false;
    auto quitting_eh = [](WINDOW, S_EVENT* ep) -> int32_t {
        events.push_back("task " + std::to_string(ep->type) + " " + std::to_string(ep->word));
        if (ep->type == E_QUIT && ep->word != 0 && consent) QUIT_OK();
        if (ep->type == E_QUIT && ep->word == 0) CLOSE_WINDOW(GET_VALUE(0, ATTR_TASK_WINDOW));
        if (ep->type == E_COMMAND && ep->word == 40) {
            consent = false;
            refused = !xvt_detail::session_ending();
            consent = true;
            asked = xvt_detail::session_ending();
        }
        return 0;
    };
    register_all();
    script_player player;
    std::string error;
    ASSERT_TRUE(player.load_text("command 40\n", ".", &error));
    player.install();
    run_task_window(quitting_eh);
    player.uninstall();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(asked);
    // Refused: only the question. Consented: the question, then the quit itself.
    std::vector<std::string> quits;
    for (const std::string& e : events)
        if (e.rfind("task 17", 0) == 0) quits.push_back(e);
    EXPECT_EQ(quits, (std::vector<std::string>{"task 17 1", "task 17 1", "task 17 0"}));
    EXPECT_EQ(events.back(), "task 1 0");
}

TEST_F(TaskWindowTest, MenusAfterASeparatorStandAtTheRightEnd) {
    int file_left = -1, edit_right = -1, bar_width = 0;
    commands[40] = [&](WINDOW) {
        QMenuBar* bar = xvt_task_widget()->menuBar();
        bar_width = bar->width();
        for (QAction* menu : bar->actions()) {
            if (menu->text() == "&File") file_left = bar->actionGeometry(menu).left();
            if (menu->text() == "&Edit") edit_right = bar->actionGeometry(menu).right();
        }
    };
    std::string failure;
    EXPECT_TRUE(run_script("command 40\n", &failure)) << failure;
    EXPECT_LT(file_left, 10);
    EXPECT_GT(edit_right, bar_width - 10);
}
