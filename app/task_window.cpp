#include "app/task_window.h"

#include "common/settings.h"
#include "quarn/quarn.h"
#include "toolkit/xvt.h"

namespace {

constexpr int16_t paste_command = 32516;
constexpr int16_t clipboard_text = 0;

// On the very first start the client area says where to begin, until a
// command has run; an empty window gives a new user nothing to go on.
constexpr char first_start_hint[] =
    "To begin, choose a command from the menus above: Convert, Merge/Extract or Directory.";
bool hint_shown = false;

void task_create(WINDOW) {
    app_help = new HELP("tavrin.hlp");
    settings = new SETTINGS();
    hint_shown = settings->first_start;
    // Saved at once, so that after the first start the profile section
    // holds every key, even when the user changes nothing.
    settings->SAVE();
}

void task_destroy() {
    delete app_help;
    app_help = nullptr;
    if (settings != nullptr) {
        settings->SAVE();
        delete settings;
        settings = nullptr;
    }
}

// Only an activation looks at the clipboard: text put there while the
// program has the focus leaves the item as it was until the next one.
void task_focus(WINDOW win, int16_t gained) {
    if (gained == 0 || !command_available(paste_command)) return;
    WIN_MENU_ENABLE(win, paste_command, CB_FORMAT_AVAIL(clipboard_text, nullptr) ? 1 : 0);
}

}  // namespace

void end_first_start_hint(WINDOW task) {
    if (!hint_shown) return;
    hint_shown = false;
    // Outside an update this only asks for one, which then draws no line.
    CLEAR_WINDOW(task, xvt_window_color());
}

int32_t TASK_EH(WINDOW win, S_EVENT* ep) {
    switch (ep->type) {
    case E_CREATE: task_create(win); break;
    case E_DESTROY: task_destroy(); break;
    case E_FOCUS: task_focus(win, ep->word); break;
    case E_UPDATE:
        // The desktop theme's window colour rather than white, so that the
        // empty area does not glare in a dark theme.
        CLEAR_WINDOW(win, xvt_window_color());
        if (hint_shown) xvt_draw_hint(first_start_hint);
        break;
    case E_CLOSE: CLOSE_WINDOW(win); break;
    case E_COMMAND: DO_COMMAND(win, ep->word); break;
    case E_QUIT:
        if (ep->word != 0)
            QUIT_OK();
        else
            CLOSE_WINDOW(GET_VALUE(0, ATTR_TASK_WINDOW));
        break;
    default: break;
    }
    return 0;
}
