// The toolkit's Qt-facing side, for the other folders that may use Qt:
// platform/ (help viewer, message boxes), the dialogs built from resources/,
// and the test harness with its scripted user. The program and libquarn
// never include this; they speak toolkit/xvt.h only.
//
// Texts: the program's strings are Windows-1252 bytes. xvt_text and
// xvt_bytes convert all 256 byte values both ways without loss; the five
// bytes that Windows-1252 leaves undefined (0x81 0x8D 0x8F 0x90 0x9D) map to
// the control characters U+0081 and so on. A character that Windows-1252
// cannot hold becomes '?'. Paths use the file system's own encoding instead
// (xvt_path_text, xvt_path_bytes). A line edit that holds a path carries the
// dynamic property "xvtPath" = true; GET_TITLE and SET_TITLE then convert it
// as a path.
#pragma once

#include "toolkit/xvt.h"

#include <QPixmap>
#include <QString>

#include <cstddef>
#include <functional>
#include <string>

class QDialog;
class QMainWindow;
class QWidget;

// ---- Windows ----------------------------------------------------------------

// The live widget of a window value; null for 0, a stale or an unknown value.
XVT_API QWidget* xvt_widget(WINDOW win);
// The window value of a widget that the toolkit knows (task window, dialog,
// control); 0 otherwise.
XVT_API WINDOW xvt_window_of(QWidget* widget);
// The task window of the running REAL_XVT_SYSTEM, or null.
XVT_API QMainWindow* xvt_task_widget();
// The control with that id among the dialog's own widgets; the controls
// of a dialog opened above it (a child window) are not the dialog's. Null
// when there is none.
XVT_API QWidget* xvt_control(QWidget* dialog, int control_id);
// A command event with that id to the task window's handler, delivered at
// once as a menu pick would deliver it. Returns when the handler returns.
// Inside a running command it is dropped, as a menu pick then is.
XVT_API void xvt_send_command(int16_t command_id);

// ---- Texts ------------------------------------------------------------------

XVT_API QString xvt_text(const char* bytes);  // null gives the empty text
XVT_API QString xvt_text(const std::string& bytes);
XVT_API QString xvt_text(const char* bytes, std::size_t length);
XVT_API std::string xvt_bytes(const QString& text);
XVT_API QString xvt_path_text(const std::string& path);
// A control's or menu item's text as the user reads it: a single '&' marks
// the mnemonic and is not shown, "&&" shows one '&'.
XVT_API QString xvt_without_mnemonics(const QString& text);
XVT_API std::string xvt_path_bytes(const QString& path);

// ---- Announcements to the scripted user -------------------------------------

// Every window that waits for the user is announced when it appears and when
// it goes: the toolkit's own (resource dialogs, file dialogs, the string
// prompt, the error box, the question box) and any other that a platform
// service shows (help viewer, a message box of its own) through
// xvt_exec_modal or xvt_announce_opened / xvt_announce_closed.
enum class xvt_modal_kind {
    resource_dialog,  // rid set; modal false for kind 9
    open_file,        // QFileDialog; title is the prompt
    save_file,        // QFileDialog; title is the prompt
    open_folder,      // QFileDialog for a folder; title is the prompt
    prompt,           // QInputDialog of GET_STR_RESPONSE; title is the prompt
    error,            // QMessageBox of XVT_ERROR; title is its text
    question,         // QMessageBox with Yes and No; title is its text
    other,            // a platform window; title says what it is
};

struct xvt_modal {
    xvt_modal_kind kind = xvt_modal_kind::other;
    QWidget* widget = nullptr;
    int16_t rid = 0;
    bool modal = true;
    QString title;
};

struct xvt_hooks {
    // The window is shown (modal: its nested loop is about to run).
    std::function<void(const xvt_modal&)> opened;
    // The window has closed (modal: its loop has returned); widget may be
    // about to be deleted and must not be used.
    std::function<void(const xvt_modal&)> closed;
    // The task window is shown and its event loop is about to run.
    std::function<void(QMainWindow*)> run_started;
    // The task window's loop has ended; destroy follows.
    std::function<void()> run_ended;
};

// Replaces every hook at once; xvt_hooks{} removes them.
XVT_API void xvt_set_hooks(const xvt_hooks& hooks);
XVT_API void xvt_announce_opened(const xvt_modal& info);
XVT_API void xvt_announce_closed(const xvt_modal& info);
// Runs a platform's modal dialog in a nested loop, announced as info says
// (info.widget is set to the dialog). Gives exec()'s result.
XVT_API int xvt_exec_modal(QDialog* dialog, xvt_modal info);

// What the task window's status line says.
XVT_API QString xvt_status_text();
// The text that xvt_draw_hint drew in the client area's last update; empty
// when it drew none.
XVT_API QString xvt_task_hint();

// The icon of a message: the desktop theme's own where it has one, else
// one drawn here; either way made for the pixel density given, so that it
// is sharp at every scale.
enum class xvt_icon { warning, question };
XVT_API QPixmap xvt_message_icon(xvt_icon icon, int size, qreal pixel_ratio);

// The question box that the toolkit asks itself (as before a file is
// replaced): Yes and No, No the default. true for Yes.
XVT_API bool xvt_ask(const QString& title, const QString& text);
