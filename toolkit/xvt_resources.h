// How a program hands its resources to the toolkit: dialogs (built by the
// setup function that uic generated for them), the menu bar, accelerators and
// the string table. The program registers them once, before REAL_XVT_SYSTEM;
// libquarn then opens the program's dialogs by id like the program does.
#pragma once

#include "toolkit/xvt.h"

class QDialog;

// Builds the dialog's widgets into an empty QDialog. Every control that the
// program addresses carries its id in the dynamic property "ctlId" (a
// number). An edit field that holds a file-system path also carries
// "xvtPath" = true: its text then keeps the file system's encoding instead
// of Windows-1252. Push button 2 becomes the default button. The dialog's
// caption is its windowTitle.
using XVT_DIALOG_SETUP = void (*)(QDialog* dialog);
XVT_API void xvt_register_dialog(int16_t rid, XVT_DIALOG_SETUP setup);
XVT_API bool xvt_has_dialog(int16_t rid);
// The registered setup function, or null.
XVT_API XVT_DIALOG_SETUP xvt_find_dialog(int16_t rid);

// A menu: items up to the terminator {0, nullptr, nullptr}. A top-level menu
// or a submenu has children; a command item has its id; a separator is
// {XVT_MENU_SEPARATOR, nullptr, nullptr}; among the top-level menus, a
// separator puts the menus after it at the right end of the bar.
constexpr int16_t XVT_MENU_SEPARATOR = -1;
struct XVT_MENU_ITEM {
    int16_t id;
    const char* text;
    const XVT_MENU_ITEM* children;
};
XVT_API void xvt_register_menubar(int16_t rid, const XVT_MENU_ITEM* menus);
XVT_API const XVT_MENU_ITEM* xvt_find_menubar(int16_t rid);

// Key names as Qt's portable key sequence text ("Shift+Ins", "Alt+Backspace").
// Table ends with {nullptr, 0}. Every registered table serves the task window.
struct XVT_ACCEL {
    const char* key;
    int16_t command_id;
};
XVT_API void xvt_register_accelerators(int16_t rid, const XVT_ACCEL* table);
XVT_API const XVT_ACCEL* xvt_find_accelerators(int16_t rid);

// Table ends with {0, nullptr}.
struct XVT_STRING {
    int32_t id;
    const char* text;
};
XVT_API void xvt_register_strings(const XVT_STRING* table);
