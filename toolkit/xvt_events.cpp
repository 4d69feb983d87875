// Handler records of the task window and the dialogs, event delivery, and
// the announcements that let the scripted user follow what is on screen.
#include "toolkit/xvt_internal.h"

#include <QDialog>

#include <unordered_map>

namespace xvt_detail {
namespace {

std::unordered_map<const QWidget*, handled_window>& records() {
    static std::unordered_map<const QWidget*, handled_window> map;
    return map;
}

xvt_hooks& hooks() {
    static xvt_hooks current;
    return current;
}

}  // namespace

handled_window* record_of(QWidget* widget) {
    auto found = records().find(widget);
    return found == records().end() ? nullptr : &found->second;
}

void attach_record(QWidget* widget, const handled_window& record) {
    records()[widget] = record;
    QObject::connect(widget, &QObject::destroyed, [widget] { records().erase(widget); });
}

void send_event(QWidget* widget, int16_t type, int16_t word) {
    handled_window* record = record_of(widget);
    if (record == nullptr || record->handler == nullptr) return;
    if (record->closing && type != E_DESTROY) return;
    WINDOW win = xvt_window_of(widget);
    if (win == 0) return;
    S_EVENT event{type, word};
    record->handler(win, &event);
}

bool scripted_user() { return static_cast<bool>(hooks().opened); }

int run_modal(QDialog* dialog, const xvt_modal& info) {
    end_wait_cursor();
    xvt_modal shown = info;
    shown.widget = dialog;
    shown.modal = true;
    // Modal to the windows below it, as a dialog owned by them: a window of
    // its own, as the help viewer that its Help button opens, stays usable.
    if (dialog->parentWidget() != nullptr) dialog->setWindowModality(Qt::WindowModal);
    xvt_announce_opened(shown);
    int result = dialog->exec();
    xvt_announce_closed(shown);
    return result;
}

}  // namespace xvt_detail

void xvt_set_hooks(const xvt_hooks& hooks) { xvt_detail::hooks() = hooks; }

void xvt_announce_opened(const xvt_modal& info) {
    // A copy, since a hook may replace the hooks while it runs.
    auto hook = xvt_detail::hooks().opened;
    if (hook) hook(info);
}

void xvt_announce_closed(const xvt_modal& info) {
    auto hook = xvt_detail::hooks().closed;
    if (hook) hook(info);
}

int xvt_exec_modal(QDialog* dialog, xvt_modal info) { return xvt_detail::run_modal(dialog, info); }

namespace xvt_detail {

void announce_run_started(QMainWindow* task) {
    auto hook = hooks().run_started;
    if (hook) hook(task);
}

void announce_run_ended() {
    auto hook = hooks().run_ended;
    if (hook) hook();
}

}  // namespace xvt_detail
