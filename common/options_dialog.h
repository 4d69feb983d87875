// The part that every dialog of options shares: the window frame's close
// and Cancel leave the values as they were, Help shows the dialog's topic
// and leaves it open, OK takes the values and closes. Each dialog gives only
// what is its own.
#pragma once

#include <cstdint>

#include "toolkit/xvt.h"

struct OPTIONS_DIALOG {
    // The dialog's topic in the help file.
    uint32_t help_topic;
    // Puts the values into the controls as the dialog opens; may be null.
    void (*show)(WINDOW dialog);
    // Takes the values from the controls on OK. False keeps the dialog open
    // (the user has been told why); null takes nothing.
    bool (*take)(WINDOW dialog);
    // Runs before Cancel closes the dialog; may be null.
    void (*cancel)(WINDOW dialog);
    // Any other control of the dialog; may be null.
    void (*control)(WINDOW dialog, int16_t id);
};

// The event handler's body for a dialog of options whose OK, Cancel and
// Help buttons have the standard ids.
int32_t OPTIONS_DIALOG_EVENT(const OPTIONS_DIALOG& options, WINDOW dialog, S_EVENT* ep);

// The event handler to give CREATE_RES_DIALOG for the dialog that `options`
// describes.
template <const OPTIONS_DIALOG& options>
int32_t OPTIONS_DIALOG_EH(WINDOW dialog, S_EVENT* ep) {
    return OPTIONS_DIALOG_EVENT(options, dialog, ep);
}
