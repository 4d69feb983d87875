// The menu bar of the task window.
#pragma once

#include "toolkit/xvt_resources.h"

constexpr int16_t MENU_BAR_RID = 31000;

// The top-level menus in bar order; a separator before "&Help" asks for it
// at the right end of the bar. Ends with {0, nullptr, nullptr}.
extern const XVT_MENU_ITEM menu_bar_31000[];
