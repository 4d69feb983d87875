// Cancel in the conversion progress dialog, pressed by a watch that runs
// beside the scripted user at a count chosen by the test.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <string>
#include <vector>

#include "app/play/scripted_run.h"

// Watches dialog 1101 at every pass of the event loop, which the import
// gives it at each line, and presses Cancel once it shows cancel_at.
class progress_watch {
public:
    explicit progress_watch(long cancel_at) : cancel_at_(cancel_at) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    }
    void start() { timer_.start(); }

    std::vector<long> shown;  // each number seen, once
    long cancelled_at = 0;

private:
    void look() {
        if (label_.isNull()) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(top);
                if (dialog == nullptr || !dialog->isVisible() || dialog->windowTitle() != "Conversion in Progress")
                    continue;
                for (QWidget* child : dialog->findChildren<QWidget*>()) {
                    if (child->property("ctlId").toInt() == 10) label_ = qobject_cast<QLabel*>(child);
                    if (child->property("ctlId").toInt() == 3) cancel_ = qobject_cast<QAbstractButton*>(child);
                }
            }
            if (label_.isNull()) return;
        }
        long number = label_->text().toLong();
        if (number == 0 || (!shown.empty() && shown.back() == number)) return;
        shown.push_back(number);
        if (cancel_at_ > 0 && number >= cancel_at_ && cancelled_at == 0 && !cancel_.isNull()) {
            cancelled_at = number;
            cancel_->click();
        }
    }

    long cancel_at_;
    QTimer timer_;
    QPointer<QLabel> label_;
    QPointer<QAbstractButton> cancel_;
};

// Plays the script with a progress watch that starts once the program runs.
inline bool play_watched(scripted_run& run, progress_watch& watch, const std::string& script) {
    return run.play(script, [&watch](script_player&) { QTimer::singleShot(0, [&watch] { watch.start(); }); });
}
