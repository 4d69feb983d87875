// The PhoneBook options dialog (DLG_PBK_OPTIONS): what the title of a card made from a PhoneBook entry holds.
#include "common/options_dialog.h"
#include "common/settings.h"
#include "convert/pbk_import.h"
#include "resources/ids.h"
#include "toolkit/xvt.h"

namespace {

enum : int16_t {
    ctl_first_format = 11,  // 11 Name, 12 Name and Number
};
constexpr int16_t format_count = 2;

SETTINGS* options_of(WINDOW dialog) { return reinterpret_cast<SETTINGS*>(GET_APP_DATA(dialog)); }

void show_pbk_options(WINDOW dialog) {
    const SETTINGS* options = options_of(dialog);
    // A value that only a hand-edited profile holds checks neither button;
    // OK then keeps it unless the user picks one.
    if (options->pbk_format >= 0 && options->pbk_format < format_count)
        UPDATE_RADIO_BUTTONS(dialog, ctl_first_format, format_count,
                             static_cast<int16_t>(ctl_first_format + options->pbk_format));
}

bool take_pbk_options(WINDOW dialog) {
    const int16_t format = GET_RADIO_BUTTON(dialog, ctl_first_format, format_count);
    if (format >= 0) options_of(dialog)->pbk_format = format;
    return true;
}

void pbk_options_control(WINDOW dialog, int16_t id) {
    if (id >= ctl_first_format && id < ctl_first_format + format_count)
        UPDATE_RADIO_BUTTONS(dialog, ctl_first_format, format_count, id);
}

constexpr OPTIONS_DIALOG pbk_options = {TOPIC_PBK_OPTIONS, show_pbk_options, take_pbk_options, nullptr,
                                        pbk_options_control};

}  // namespace

void PBK_OPTIONS_DLG() {
    CREATE_RES_DIALOG(WD_MODAL, DLG_PBK_OPTIONS, -1, OPTIONS_DIALOG_EH<pbk_options>,
                      reinterpret_cast<APPL_DATA>(settings));
}
