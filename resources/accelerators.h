// The accelerator table of the task window.
#pragma once

#include "toolkit/xvt_resources.h"

constexpr int16_t ACCELERATORS_RID = 9001;

// Ends with {nullptr, 0}.
extern const XVT_ACCEL accelerators_9001[];

// F1 (Help Index) and Ctrl+Q (Exit), the keys of the desktop.
constexpr int16_t DESKTOP_ACCELERATORS_RID = 9002;
extern const XVT_ACCEL desktop_accelerators[];
