// State shared by the toolkit's own files: the window table, the records
// that dialogs and the task window carry, and the announcements to the
// scripted user. Not for use outside toolkit/.
#pragma once

#include "toolkit/xvt.h"
#include "toolkit/xvt_qt.h"
#include "toolkit/xvt_resources.h"

#include <QPointer>
#include <QWidget>

#include <string_view>
#include <vector>

class QAction;
class QDialog;
class QMainWindow;

namespace xvt_detail {

// Copies at most size - 1 bytes of text into buffer and terminates it, as
// every operation that fills a caller's buffer does; buffer, or null when
// there is no room at all.
char* copy_cut(std::string_view text, char* buffer, int size);

// The window table. Values are never handed out twice in one process, so a
// value kept from an earlier run or a closed dialog finds nothing.
WINDOW register_window(QWidget* widget);
void unregister_window(WINDOW win);
void unregister_tree(QWidget* widget);  // the widget and every registered child
QWidget* lookup(WINDOW win);
void clear_windows();

// What a window with a handler carries (the task window and every dialog).
struct handled_window {
    EVENT_HANDLER handler = nullptr;
    APPL_DATA app_data = 0;
    int16_t rid = 0;
    int16_t kind = 0;      // WD_MODAL, WD_MODELESS, or 0 for the task window
    bool closing = false;  // CLOSE_WINDOW has run; no more events
};
handled_window* record_of(QWidget* widget);
void attach_record(QWidget* widget, const handled_window& record);

// Hands an event to the window's handler, if it still has one.
void send_event(QWidget* widget, int16_t type, int16_t word);

// The task window of the running REAL_XVT_SYSTEM, or null.
QMainWindow* task_window();
QAction* menu_action(int16_t command_id);
void close_task_window();

// The parent for dialogs: the innermost open modal window, else the task window.
QWidget* dialog_parent();

// The arrow keys move within each group of the dialog's radio buttons,
// clicking the button they reach as the mouse would.
void wire_radio_keys(QDialog* dialog);

// Ends a resource dialog: CLOSE_WINDOW's work for dialogs.
void close_dialog(QWidget* dialog);

// The busy cursor ends when the program next waits for the user.
void end_wait_cursor();

// A scripted user follows the windows through the hooks and needs Qt's own
// dialogs, whose widgets it can reach.
bool scripted_user();

// Runs a modal window in its own nested loop and announces it to the hook.
int run_modal(QDialog* dialog, const xvt_modal& info);

QString app_title();

// The desktop session asks to end: quit with word 1 asks the program, which
// consents with QUIT_OK; then quit with word 0 ends it. false when the
// program did not consent and the session is to go on.
bool session_ending();

void announce_run_started(QMainWindow* task);
void announce_run_ended();

// Registered accelerator tables, in id order.
std::vector<const XVT_ACCEL*> accelerator_tables();

}  // namespace xvt_detail

// The status line's text for a program without windows (xvt_messages.cpp).
void xvt_headless_status(const char* text);
