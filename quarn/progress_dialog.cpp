// PROGRESS_DIALOG: a modeless dialog of the calling program that shows a
// changing text while a long operation runs and lets the user cancel it. The
// operation sees a Cancel click in the UPDATE that follows it.
#include <new>

#include "quarn/quarn_entries.h"

namespace {

constexpr int16_t cancel_button = 3;

struct progress_dialog {
    int16_t cancelled = 0;
    WINDOW dialog = 0;  // 0 once the user has closed the dialog from its frame
    int16_t text_control_id = 0;
};

progress_dialog* as_progress(void* object) { return static_cast<progress_dialog*>(object); }

}  // namespace

void* PROGRESS_DIALOG_CREATE(int16_t dialog_rid, int16_t text_control_id) {
    auto* object = new (std::nothrow) progress_dialog;
    if (object == nullptr) return nullptr;
    object->cancelled = 0;
    object->text_control_id = text_control_id;
    object->dialog =
        CREATE_RES_DIALOG(WD_MODELESS, dialog_rid, -1, PROGRESS_DIALOG_EH, reinterpret_cast<APPL_DATA>(object));
    return object;
}

int16_t PROGRESS_DIALOG_UPDATE(void* object, const char* text) {
    progress_dialog* p = as_progress(object);
    if (p == nullptr) return 0;
    // Show the text, unless the window is gone.
    if (p->dialog != 0)
        SET_TITLE(GET_CTL_WINDOW(p->dialog, p->text_control_id), text);
    else if (!p->cancelled)
        xvt_headless_progress(text);
    // Let the toolkit handle what is waiting, a click on Cancel among it.
    PROCESS_EVENTS();
    // The flag as it is after those events.
    return p->cancelled;
}

void PROGRESS_DIALOG_DESTROY(void* object) {
    progress_dialog* p = as_progress(object);
    if (p == nullptr) return;
    if (p->dialog != 0) CLOSE_WINDOW(p->dialog);
    delete p;
}

int32_t PROGRESS_DIALOG_EH(int32_t win, S_EVENT* ep) {
    if (ep == nullptr) return 0;
    auto* p = reinterpret_cast<progress_dialog*>(GET_APP_DATA(win));
    switch (ep->type) {
    case E_CONTROL:
        if (ep->word == cancel_button && p != nullptr) p->cancelled = 1;
        break;
    case E_CLOSE:
        CLOSE_WINDOW(win);
        // The user asked the work's window to go away: the work stops too,
        // and nothing touches the closed window again.
        if (p != nullptr) {
            p->dialog = 0;
            p->cancelled = 1;
        }
        break;
    default: break;
    }
    return 0;
}
