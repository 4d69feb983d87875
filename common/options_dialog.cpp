#include "common/options_dialog.h"

#include "common/settings.h"
#include "quarn/quarn.h"

namespace {

enum : int16_t {
    ctl_ok = 2,
    ctl_cancel = 3,
    ctl_help = 9,
};

}  // namespace

int32_t OPTIONS_DIALOG_EVENT(const OPTIONS_DIALOG& options, WINDOW dialog, S_EVENT* ep)
{
    switch (ep->type) {
    case E_CREATE:
        if (options.show != nullptr)
            options.show(dialog);
        break;
    case E_CLOSE:
        CLOSE_WINDOW(dialog);
        break;
    case E_CONTROL:
        switch (ep->word) {
        case ctl_ok:
            if (options.take == nullptr || options.take(dialog))
                CLOSE_WINDOW(dialog);
            break;
        case ctl_cancel:
            if (options.cancel != nullptr)
                options.cancel(dialog);
            CLOSE_WINDOW(dialog);
            break;
        case ctl_help:
            app_help->SHOW(dialog, options.help_topic);
            break;
        default:
            if (options.control != nullptr)
                options.control(dialog, ep->word);
            break;
        }
        break;
    }
    return 0;
}
