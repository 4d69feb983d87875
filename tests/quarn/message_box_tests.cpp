// RES_MESSAGE_BOX, ERROR and FATAL_ERROR through the toolkit's real windows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "help_window/win_help.h"
#include "quarn/quarn.h"
#include "tests/quarn/dialog_test_support.h"
#include "toolkit/xvt_resources.h"

namespace {

// Drives modal dialogs from inside their own event loop. For the message box, run_box installs a
// callback and makes the blocking call; the callback queues play, which performs one step per loop
// turn and notes the help state in the box_run that the test compares afterwards. The error test
// reads the texts that window_watch collected, and the fatal test runs a whole toolkit session and
// logs what happens in fatal_events. A step is a control id, so the frame's close needs a value of
// its own, -1.
constexpr int frame_close = -1;

// What happened while the box was up: after each Help press, whether the box
// was still open and which help topic was shown.
struct box_run {
    int16_t result = 0;
    std::vector<std::string> after_help;
};

// Queues itself for the next step and stops when the steps run out or the dialog is gone. The
// QPointer turns null when the widget is destroyed, so a late timer returns before it touches run.
void play(QPointer<QWidget> dialog, std::vector<int> steps, size_t index, box_run* run) {
    if (dialog.isNull() || index >= steps.size()) return;
    int step = steps[index];
    if (step == frame_close) {
        dialog->close();
    } else if (auto* button = qobject_cast<QAbstractButton*>(control(dialog, step))) {
        button->click();
    }
    // click() runs the button's handlers before it returns, so the effect of a Help press can be
    // read straight away.
    if (step == 9) {
        uint32_t topic = 0;
        bool shown = help_window_topic(&topic);
        run->after_help.push_back(std::string(dialog->isVisible() ? "open" : "closed") + ", help " +
                                  (shown ? std::to_string(topic) : std::string("none")));
    }
    // The zero timer hands control back to the event loop between steps, so events that one step
    // posted can be handled before the next.
    QTimer::singleShot(0, [dialog, steps, index, run] { play(dialog, steps, index + 1, run); });
}

box_run run_box(const std::vector<int>& steps, HELP* help, uint32_t topic) {
    window_watch watch;
    box_run run;
    watch.on_dialog = [&](QWidget* dialog, int16_t rid) {
        if (rid != 5010) return;
        QPointer<QWidget> guarded = dialog;
        // The steps are queued rather than played here, so they run from the box's own loop after
        // this callback has returned.
        QTimer::singleShot(0, [guarded, steps, &run] { play(guarded, steps, 0, &run); });
        // Never hang: a box that the steps did not end is ended here.
        QTimer::singleShot(5000, [guarded] {
            if (auto* d = qobject_cast<QDialog*>(guarded.data())) {
                ADD_FAILURE() << "the message box did not close";
                d->done(0);
            }
        });
    };
    run.result = RES_MESSAGE_BOX(5010, help, topic);
    return run;
}

// A step that does not end the box leaves the result to a later one: {4, 2} gives 2, and {9, 9, 3}
// gives 3 with one help entry for each 9.
TEST(ResMessageBox, ReturnsTheButtonThatEndedIt) {
    HELP help("tavrin.hlp");
    struct {
        std::vector<int> steps;
        int16_t result;
        std::vector<std::string> after_help;
    } cases[] = {
        {{2}, 2, {}},
        {{3}, 3, {}},
        {{9, 2}, 2, {"open, help 16672"}},
        {{9, 9, 3}, 3, {"open, help 16672", "open, help 16672"}},
        {{4, 2}, 2, {}},
        // A close from the frame declines, as No does.
        {{frame_close}, 3, {}},
    };
    for (const auto& c : cases) {
        box_run run = run_box(c.steps, &help, 16672);
        EXPECT_EQ(run.result, c.result) << "steps starting " << c.steps.front();
        EXPECT_EQ(run.after_help, c.after_help) << "steps starting " << c.steps.front();
    }
}

TEST(ResMessageBox, HelpWithoutAHelpObjectDoesNothing) {
    box_run run = run_box({9, 2}, nullptr, 16672);
    EXPECT_EQ(run.result, 2);
    ASSERT_EQ(run.after_help.size(), 1u);
    // Just the "open" part is compared; the rest of the entry, about the help window, is left out
    // of the check.
    EXPECT_EQ(run.after_help[0].substr(0, 4), "open");
}

TEST(ResMessageBox, AMissingDialogGivesZero) {
    HELP help("tavrin.hlp");
    EXPECT_EQ(RES_MESSAGE_BOX(5999, &help, 0), 0);
}

TEST(Error, ShowsTheStringResource) {
    // Static storage keeps the text and the table that points to it valid after the test returns.
    static const std::string long_text(250, 'L');
    static const XVT_STRING strings[] = {
        {18003, "Too many .dbf fields specified."},
        {30001, long_text.c_str()},
        {0, nullptr},
    };
    xvt_register_strings(strings);
    window_watch watch;
    ERROR(18003);
    ERROR(30001);
    // 30999 is in neither row above, so the fallback text with the number in it is expected.
    ERROR(30999);
    ASSERT_EQ(watch.errors.size(), 3u);
    EXPECT_EQ(watch.errors[0], "Too many .dbf fields specified.");
    EXPECT_EQ(watch.errors[1], std::string(199, 'L'));  // a 200-byte buffer
    EXPECT_EQ(watch.errors[2], "Error 30999 (its message is missing)");
}

// Global because the task's event handler is a plain function and cannot capture anything.
std::vector<std::string> fatal_events;

int32_t fatal_task_eh(WINDOW, S_EVENT* ep) {
    if (ep->type == E_DESTROY) fatal_events.push_back("destroy");
    return 0;
}

TEST(FatalError, ShowsItsMessageThenClosesTheTaskWindowAndReturns) {
    static const XVT_STRING strings[] = {{18002, "Out of Memory"}, {0, nullptr}};
    xvt_register_strings(strings);
    fatal_events.clear();
    window_watch watch;
    // Notes whether the task window is still visible at the moment the message appears, which
    // shows that the message comes before the close.
    watch.on_error = [](const std::string& text) {
        QMainWindow* task = xvt_task_widget();
        fatal_events.push_back("message " + text +
                               (task != nullptr && task->isVisible() ? ", task open" : ", task gone"));
    };
    // Never hang: a task window that stays is closed here.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the task window was not closed";
        CLOSE_WINDOW(GET_VALUE(0, ATTR_TASK_WINDOW));
    });
    watch.on_run_started = [&guard] {
        // Queued so that FATAL_ERROR is called from the running event loop and not from inside the
        // start callback.
        QTimer::singleShot(0, [] {
            FATAL_ERROR(18002);
            fatal_events.push_back("returned");
        });
        guard.start(10000);
    };
    XVT_CONFIG config{0, 0, "Tavrin", "Tavrin", "Tavrin"};
    REAL_XVT_SYSTEM(&config, fatal_task_eh, 0, test_argc, test_argv);

    // The message has to come first. The order of "returned" and "destroy" is left open, so those
    // two are searched for instead of indexed.
    ASSERT_EQ(fatal_events.size(), 3u);
    EXPECT_EQ(fatal_events[0], "message Out of Memory, task open");
    EXPECT_NE(std::find(fatal_events.begin(), fatal_events.end(), "returned"), fatal_events.end());
    EXPECT_NE(std::find(fatal_events.begin(), fatal_events.end(), "destroy"), fatal_events.end());
}

}  // namespace
