// What the windowed tests share: small resource dialogs of their own, made
// like the program's (controls carry their ids in "ctlId"), and a watch on
// the windows that the toolkit announces, which answers error boxes by
// itself and hands resource dialogs to the test.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/xvt_qt.h"

extern int test_argc;
extern char** test_argv;

// 1101: progress ("Processing Card", text 10, Cancel 3, another button 4).
// 5010: question (Yes 2, No 3, Help 9, another button 4).
// 900: radio groups 15 to 17 and 20 to 21.
void register_test_dialogs();

// The control with that id in a dialog, or null.
QWidget* control(QWidget* dialog, int id);
// Clicks the button with that id once the event loop gets to it.
void click_later(QWidget* dialog, int id);

class window_watch {
public:
    window_watch();
    ~window_watch();
    window_watch(const window_watch&) = delete;
    window_watch& operator=(const window_watch&) = delete;

    struct seen {
        xvt_modal_kind kind;
        int16_t rid;
        QString title;
        QPointer<QWidget> widget;
    };
    std::vector<seen> opened;
    std::vector<seen> closed;
    std::vector<std::string> errors;  // texts of the error boxes, each answered with OK

    // Called when a resource dialog comes up (a modal one: inside its loop).
    std::function<void(QWidget* dialog, int16_t rid)> on_dialog;
    // Called when an error box comes up, before it is answered.
    std::function<void(const std::string& text)> on_error;
    std::function<void()> on_run_started;

    QWidget* last_dialog(int16_t rid) const;
    int closed_count(int16_t rid) const;
};

// Runs deferred deletions, so that closed dialogs are really gone.
void flush_deletions();
