#include "resources/accelerators.h"
#include "resources/ids.h"

// The keys of the system's own clipboard conventions. Only Ctrl+Ins and
// Shift+Ins reach commands of the program; the dispatcher ignores the other
// three ids, so those keys are taken and do nothing.
const XVT_ACCEL accelerators_9001[] = {
    {"Alt+Backspace", CMD_ALT_BACKSPACE},   {"Shift+Del", CMD_SHIFT_DEL},
    {"Ctrl+Ins", CMD_COPY_TO_CLIPBOARD},    {"Shift+Ins", CMD_PASTE_FROM_CLIPBOARD},
    {"Ctrl+Backspace", CMD_CTRL_BACKSPACE}, {nullptr, 0},
};

// The keys a desktop user expects of every program, beside those: F1 for
// help and Ctrl+Q to quit.
const XVT_ACCEL desktop_accelerators[] = {
    {"F1", CMD_HELP_INDEX},
    {"Ctrl+Q", CMD_EXIT},
    {nullptr, 0},
};
