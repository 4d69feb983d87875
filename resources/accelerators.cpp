#include "resources/accelerators.h"

// The keys of the system's own clipboard conventions. Only Ctrl+Ins and
// Shift+Ins reach commands of the program; the dispatcher ignores the other
// three ids, so those keys are taken and do nothing.
const XVT_ACCEL accelerators_9001[] = {
    {"Alt+Backspace", 32513},
    {"Shift+Del", 32514},
    {"Ctrl+Ins", 32515},
    {"Shift+Ins", 32516},
    {"Ctrl+Backspace", 32517},
    {nullptr, 0},
};

// The keys a desktop user expects of every program, beside those: F1 for
// help and Ctrl+Q to quit.
const XVT_ACCEL desktop_accelerators[] = {
    {"F1", 23001},
    {"Ctrl+Q", 32265},
    {nullptr, 0},
};
