// DO_COMMAND's table: each menu command id and the entry that runs it.
#include "app/task_window.h"
#include "common/settings.h"
#include "common/status_line.h"
#include "convert/convert.h"
#include "convert/dbf_import.h"
#include "convert/pbk_import.h"
#include "directory/directory.h"
#include "operations/merge_extract.h"
#include "quarn/quarn.h"
#include "resources/ids.h"
#include "toolkit/xvt.h"

namespace {

using command_entry = void (*)(WINDOW win);

void run_cardfile(WINDOW) {
    // A viewer that cannot be started shows no message; the status line says so.
    if (RUN_TASK("cardfile.exe", 0) != 0)
        STATUS_NO_VIEWER(false);
    else
        STATUS_VIEWER_STARTED();
}

void exit_program(WINDOW) { CLOSE_WINDOW(GET_VALUE(0, ATTR_TASK_WINDOW)); }

void help_index(WINDOW win) { app_help->SHOW(win, TOPIC_INDEX); }

void about(WINDOW) { RES_MESSAGE_BOX(DLG_ABOUT, app_help, TOPIC_ABOUT); }

void text_options(WINDOW) { TEXT_OPTIONS_DLG(); }

void copy_to_clipboard(WINDOW) { COPY_TO_CLIPBOARD(); }

void paste_from_clipboard(WINDOW) { PASTE_FROM_CLIPBOARD(); }

void merge_cardfiles(WINDOW) { MERGE_CARDFILES(); }

void extract_cards(WINDOW) { EXTRACT_CARDS(); }

void merge_options(WINDOW) { MERGE_OPTIONS_DLG(); }

void extract_options(WINDOW) { EXTRACT_OPTIONS_DLG(); }

void directory_new(WINDOW) { DIRECTORY_NEW(); }

void directory_update(WINDOW) { DIRECTORY_UPDATE(); }

void directory_options(WINDOW) { DIRECTORY_OPTIONS_DLG(); }

void pbk_options(WINDOW) { PBK_OPTIONS_DLG(); }

void dbf_options(WINDOW) { DBF_OPTIONS_DLG(); }

struct command {
    int16_t id;
    command_entry run;
};

// What Alt+Backspace, Shift+Del and Ctrl+Backspace send is in no row: ignored.
const command command_table[] = {
    {CMD_RUN_CARDFILE, run_cardfile},
    {CMD_EXIT, exit_program},
    {CMD_COPY_TO_CLIPBOARD, copy_to_clipboard},
    {CMD_PASTE_FROM_CLIPBOARD, paste_from_clipboard},
    {CMD_CONVERT_TO_CARDFILE, CONVERT_TO_CARDFILE},
    {CMD_CONVERT_FROM_CARDFILE, CONVERT_FROM_CARDFILE},
    {CMD_TEXT_OPTIONS, text_options},
    {CMD_PBK_OPTIONS, pbk_options},
    {CMD_DBF_OPTIONS, dbf_options},
    {CMD_MERGE, merge_cardfiles},
    {CMD_EXTRACT, extract_cards},
    {CMD_MERGE_OPTIONS, merge_options},
    {CMD_EXTRACT_OPTIONS, extract_options},
    {CMD_DIRECTORY_NEW, directory_new},
    {CMD_DIRECTORY_UPDATE, directory_update},
    {CMD_DIRECTORY_OPTIONS, directory_options},
    {CMD_HELP_INDEX, help_index},
    {CMD_ABOUT, about},
};

const command* find_command(int16_t id) {
    for (const command& c : command_table)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

bool command_available(int16_t id) { return find_command(id) != nullptr; }

void DO_COMMAND(WINDOW win, int16_t id) {
    const command* c = find_command(id);
    if (c == nullptr) return;
    STATUS_COMMAND_STARTS();
    end_first_start_hint(GET_VALUE(0, ATTR_TASK_WINDOW));
    c->run(win);
    // What a command or its options dialog changed reaches the profile now,
    // so that another running copy sees it and a crash later loses nothing.
    if (settings != nullptr) settings->SAVE();
}
