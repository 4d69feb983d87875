#include "app/tavrin_main.h"

#include <cstdio>
#include <string>

#include "app/task_window.h"
#include "bytes/cardfile_code_page.h"
#include "cards/byte_stream.h"
#include "platform/file_name_text.h"
#include "platform/profile.h"
#include "quarn/quarn.h"
#include "resources/menu_bar.h"
#include "resources/resources.h"
#include "toolkit/xvt.h"

namespace {

// The toolkit keeps pointers into the record for the whole run, so the record
// and its three names outlive the call that hands them over.
char appl_name[] = "Tavrin";
char base_appl_name[] = "Tavrin";
char taskwin_title[] = "Tavrin";
XVT_CONFIG config;

// The file dialogs start where the user last chose a file, also after a new
// start: the folder is kept in a section of its own of the profile.
constexpr char dialogs_section[] = "tavrin.files";
constexpr char folder_key[] = "LastFolder";

std::string load_dialog_folder() { return profile_read_path(dialogs_section, folder_key); }

void save_dialog_folder(const std::string& path) { profile_write_path(dialogs_section, folder_key, path); }

// A file whose folder lets no new file be made can only be saved by writing
// into it; the user decides whether to give up the safety of a whole new
// file for that.
bool write_in_place_asked(const char* path) {
    std::string question = file_name_to_card_text(path, CARDFILE_CODE_PAGE()) +
                           " is in a folder where no new file can be made, so it cannot be replaced by a "
                           "whole new file.\nWrite over it directly? If the save fails, the old contents are "
                           "put back; if the computer stops during the save, the file may be left damaged.";
    return xvt_ask_yes_no(question.c_str());
}

}  // namespace

int tavrin_main(int argc, char** argv) {
    // Nothing of libquarn may be called before its ordinals are bound.
    std::string message;
    if (!quarn_bind(&message)) {
        std::fprintf(stderr, "tavrin: %s\n", message.c_str());
        return 1;
    }
    register_resources();
    xvt_keep_default_dir(load_dialog_folder, save_dialog_folder);
    set_in_place_consent(write_in_place_asked);

    // The configuration record.
    config.menu_bar_rid = MENU_BAR_RID;
    config.reserved = 0;
    config.appl_name = appl_name;
    config.base_appl_name = base_appl_name;
    config.taskwin_title = taskwin_title;

    // Attribute 10007 is set before the toolkit starts, as the program has
    // always set it; the toolkit keeps it for GET_VALUE and gives it no
    // other meaning.
    SET_VALUE(GET_VALUE(0, ATTR_TASK_WINDOW), ATTR_10007, 1);

    // The toolkit runs the task window until the program ends.
    REAL_XVT_SYSTEM(&config, TASK_EH, 0, argc, argv);

    // The task window has closed: the program ends normally.
    return 0;
}
