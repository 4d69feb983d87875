// The program's resource dialogs by id, each with the function that builds
// its widgets from the dialog's .ui file.
#pragma once

#include <span>

#include "toolkit/xvt_resources.h"

struct RESOURCE_DIALOG {
    int16_t rid;
    const char* purpose;  // as in the name of its .ui file: "merge_options"
    XVT_DIALOG_SETUP setup;
};

// Every dialog of the program, in ascending id order.
std::span<const RESOURCE_DIALOG> resource_dialogs();
