// The program's registered resources: dialogs, menu bars, accelerator
// tables and the string table.
#include "toolkit/xvt_internal.h"

#include <map>

namespace {

// Keeps four tables from id to resource, filled by the register functions and read by the find
// functions and GET_RES_STR. Each map is created on first use, so registration works even during
// static initialisation. The maps hold bare pointers, so registered tables and texts must outlive
// every lookup. Registering an id again replaces its entry.
std::map<int16_t, XVT_DIALOG_SETUP>& dialogs() {
    static std::map<int16_t, XVT_DIALOG_SETUP> map;
    return map;
}

std::map<int16_t, const XVT_MENU_ITEM*>& menubars() {
    static std::map<int16_t, const XVT_MENU_ITEM*> map;
    return map;
}

std::map<int16_t, const XVT_ACCEL*>& accelerators() {
    static std::map<int16_t, const XVT_ACCEL*> map;
    return map;
}

std::map<int32_t, const char*>& strings() {
    static std::map<int32_t, const char*> map;
    return map;
}

}  // namespace

// Null erases the entry instead of storing it, because xvt_has_dialog only tests whether the id is
// present.
void xvt_register_dialog(int16_t rid, XVT_DIALOG_SETUP setup) {
    if (setup != nullptr)
        dialogs()[rid] = setup;
    else
        dialogs().erase(rid);
}

bool xvt_has_dialog(int16_t rid) { return dialogs().count(rid) != 0; }

XVT_DIALOG_SETUP xvt_find_dialog(int16_t rid) {
    auto found = dialogs().find(rid);
    return found == dialogs().end() ? nullptr : found->second;
}

void xvt_register_menubar(int16_t rid, const XVT_MENU_ITEM* menus) { menubars()[rid] = menus; }

const XVT_MENU_ITEM* xvt_find_menubar(int16_t rid) {
    auto found = menubars().find(rid);
    return found == menubars().end() ? nullptr : found->second;
}

void xvt_register_accelerators(int16_t rid, const XVT_ACCEL* table) {
    if (table != nullptr)
        accelerators()[rid] = table;
    else
        accelerators().erase(rid);
}

const XVT_ACCEL* xvt_find_accelerators(int16_t rid) {
    auto found = accelerators().find(rid);
    return found == accelerators().end() ? nullptr : found->second;
}

// The null text ends the table, whatever the id beside it. If two tables both hold id 5, the one
// registered later wins.
void xvt_register_strings(const XVT_STRING* table) {
    for (; table != nullptr && table->text != nullptr; ++table) strings()[table->id] = table->text;
}

char* GET_RES_STR(int32_t string_id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return nullptr;
    // Cleared before the lookup, so an unknown id leaves an empty string in the buffer besides
    // returning null.
    buffer[0] = '\0';
    auto found = strings().find(string_id);
    if (found == strings().end()) return nullptr;
    return xvt_detail::copy_cut(found->second, buffer, size);
}

namespace xvt_detail {

// Tables come in ascending order of rid. None is null, since registering null erases, and
// add_accelerators relies on that when it reads them unchecked.
std::vector<const XVT_ACCEL*> accelerator_tables() {
    std::vector<const XVT_ACCEL*> tables;
    for (auto& [rid, table] : accelerators()) tables.push_back(table);
    return tables;
}

}  // namespace xvt_detail
