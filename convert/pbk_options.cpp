// Dialog 1440: what the title of a card made from a PhoneBook entry holds.
#include "common/settings.h"
#include "convert/pbk_import.h"
#include "quarn/quarn.h"
#include "toolkit/xvt.h"

namespace {

constexpr uint32_t pbk_help_context = 13600;

enum : int16_t {
    ctl_ok = 2,
    ctl_cancel = 3,
    ctl_help = 9,
    ctl_first_format = 11,  // 11 Name, 12 Name and Number
};
constexpr int16_t format_count = 2;

int32_t pbk_options_eh(WINDOW dialog, S_EVENT* ep) {
    auto* options = reinterpret_cast<SETTINGS*>(GET_APP_DATA(dialog));
    switch (ep->type) {
    case E_CREATE:
        // A value that only a hand-edited profile holds checks neither button;
        // OK then keeps it unless the user picks one.
        if (options->pbk_format >= 0 && options->pbk_format < format_count)
            UPDATE_RADIO_BUTTONS(dialog, ctl_first_format, format_count,
                                 static_cast<int16_t>(ctl_first_format + options->pbk_format));
        break;
    case E_CLOSE:
        CLOSE_WINDOW(dialog);
        break;
    case E_CONTROL:
        switch (ep->word) {
        case ctl_first_format:
        case ctl_first_format + 1:
            UPDATE_RADIO_BUTTONS(dialog, ctl_first_format, format_count, ep->word);
            break;
        case ctl_ok: {
            const int16_t format = GET_RADIO_BUTTON(dialog, ctl_first_format, format_count);
            if (format >= 0) options->pbk_format = format;
            CLOSE_WINDOW(dialog);
            break;
        }
        case ctl_cancel:
            CLOSE_WINDOW(dialog);
            break;
        case ctl_help:
            app_help->SHOW(dialog, pbk_help_context);
            break;
        }
        break;
    }
    return 0;
}

}  // namespace

void PBK_OPTIONS_DLG() {
    CREATE_RES_DIALOG(WD_MODAL, 1440, -1, pbk_options_eh, reinterpret_cast<APPL_DATA>(settings));
}
