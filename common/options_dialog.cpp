/*
 * Routes a dialog's create, close and control events to the callbacks of its OPTIONS_DIALOG,
 * testing each for null before the call, and closes the window itself so that no callback has to.
 */
#include "common/options_dialog.h"

#include "common/settings.h"
#include "quarn/quarn.h"
#include "resources/ids.h"

int32_t OPTIONS_DIALOG_EVENT(const OPTIONS_DIALOG& options, WINDOW dialog, S_EVENT* ep) {
    switch (ep->type) {
    case E_CREATE:
        if (options.show != nullptr) options.show(dialog);
        break;
    // The frame's close doesn't call cancel; that callback runs for the Cancel button alone.
    case E_CLOSE: CLOSE_WINDOW(dialog); break;
    case E_CONTROL:
        switch (ep->word) {
        case CTL_OK:
            if (options.take == nullptr || options.take(dialog)) CLOSE_WINDOW(dialog);
            break;
        case CTL_CANCEL:
            if (options.cancel != nullptr) options.cancel(dialog);
            CLOSE_WINDOW(dialog);
            break;
        case CTL_HELP: app_help->SHOW(dialog, options.help_topic); break;
        default:
            if (options.control != nullptr) options.control(dialog, ep->word);
            break;
        }
        break;
    }
    return 0;
}
