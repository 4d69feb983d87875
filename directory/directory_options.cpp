// The "File Card Layout Options" dialog with its preview, and the layout
// check that Directory New runs first.
#include <cstring>
#include <string>

#include "common/options_dialog.h"
#include "common/settings.h"
#include "directory/directory.h"
#include "quarn/quarn.h"
#include "resources/ids.h"
#include "toolkit/xvt.h"

namespace {

constexpr int pattern_size = 64;

enum : int16_t {
    ctl_force_defaults = 10,
    ctl_use_current = 11,
    ctl_title_preview = 21,
    ctl_text_preview = 22,
    ctl_first_flag = 31,  // 31 + 6 x line + item
    ctl_include = 101,
    ctl_exclude = 102,
    ctl_include_add = 111,
    ctl_include_del = 112,
    ctl_exclude_add = 113,
    ctl_exclude_del = 114,
};

// What each item shows in the preview. This platform has no drives, and its
// paths are separated by '/'.
const char* const item_samples[6] = {"", "/path/", "file_name", "    12345", " 01/01/92", " 12:00"};

// The layout that dialog 2100 edits, apart from the settings until OK.
int16_t working_copy[CARD_FORMAT_FLAGS];

std::string preview_line(const int16_t* flags, int line) {
    std::string text;
    for (int item = 0; item < 6; ++item)
        if (flags[6 * line + item]) text += item_samples[item];
    return text;
}

void add_pattern(WINDOW dialog, int16_t list_id, const char* prompt) {
    char buffer[pattern_size] = "*.*";
    if (GET_STR_RESPONSE(prompt, buffer, pattern_size) != nullptr)
        WIN_LIST_ADD(GET_CTL_WINDOW(dialog, list_id), -1, buffer);
}

void delete_pattern(WINDOW dialog, int16_t list_id) {
    WINDOW list = GET_CTL_WINDOW(dialog, list_id);
    int selected = WIN_LIST_GET_SEL_INDEX(list);
    if (selected >= 0) WIN_LIST_DELETE(list, selected);
    WIN_LIST_SET_SEL(list, 0, 1);
}

void fill_patterns(WINDOW dialog, int16_t list_id, SLIST patterns) {
    WINDOW list = GET_CTL_WINDOW(dialog, list_id);
    WIN_LIST_CLEAR(list);
    WIN_LIST_ADD(list, -1, patterns);
    WIN_LIST_SET_SEL(list, 0, 1);
}

// The box's patterns replace the list, unless the box cannot give them.
void take_patterns(WINDOW dialog, int16_t list_id, SLIST* patterns) {
    SLIST items = WIN_LIST_GET_ALL(GET_CTL_WINDOW(dialog, list_id));
    if (items == nullptr) return;
    SLIST_DISPOSE(*patterns);
    *patterns = items;
}

void show_layout_options(WINDOW dialog) {
    // Fill both pattern lists and the working copy of the layout, then preview it.
    fill_patterns(dialog, ctl_include, settings->dir_include);
    fill_patterns(dialog, ctl_exclude, settings->dir_exclude);
    for (int flag = 0; flag < CARD_FORMAT_FLAGS; ++flag) {
        working_copy[flag] = settings->dir_card_format[flag];
        WIN_CHECK_BOX(GET_CTL_WINDOW(dialog, int16_t(ctl_first_flag + flag)), working_copy[flag]);
    }
    PREVIEW_CARD_FORMAT(dialog, working_copy);
}

// OK stores the layout and both pattern lists in the settings; Cancel and a
// close from the window frame keep them as they were.
bool take_layout_options(WINDOW dialog) {
    for (int flag = 0; flag < CARD_FORMAT_FLAGS; ++flag) settings->dir_card_format[flag] = working_copy[flag];
    take_patterns(dialog, ctl_include, &settings->dir_include);
    take_patterns(dialog, ctl_exclude, &settings->dir_exclude);
    return true;
}

// Everything not named here, clicks on the previews among it, is ignored.
void layout_options_control(WINDOW dialog, int16_t id) {
    if (id >= ctl_first_flag && id < ctl_first_flag + CARD_FORMAT_FLAGS) {
        // A check box reverses its mark, and the preview follows the working copy.
        WINDOW box = GET_CTL_WINDOW(dialog, id);
        WIN_CHECK_BOX(box, !GET_CHECKED_STATE(box));
        working_copy[id - ctl_first_flag] = GET_CHECKED_STATE(box) ? 1 : 0;
        PREVIEW_CARD_FORMAT(dialog, working_copy);
        return;
    }
    switch (id) {
    case ctl_include_add: add_pattern(dialog, ctl_include, "File to include"); break;
    case ctl_exclude_add:
        // Its own prompt: this pattern keeps files out.
        add_pattern(dialog, ctl_exclude, "File to exclude");
        break;
    case ctl_include_del:
        // Delete the selected pattern, from either list.
        delete_pattern(dialog, ctl_include);
        break;
    case ctl_exclude_del: delete_pattern(dialog, ctl_exclude); break;
    }
}

constexpr OPTIONS_DIALOG layout_options = {TOPIC_LAYOUT_OPTIONS, show_layout_options, take_layout_options, nullptr,
                                           layout_options_control};

// No OK here: each of the other buttons is an answer that closes the dialog.
void requirements_answer(WINDOW dialog, int16_t id) {
    *reinterpret_cast<int16_t*>(GET_APP_DATA(dialog)) = id;
    CLOSE_WINDOW(dialog);
}

void cancel_requirements(WINDOW dialog) { *reinterpret_cast<int16_t*>(GET_APP_DATA(dialog)) = CTL_CANCEL; }

void requirements_control(WINDOW dialog, int16_t id) {
    if (id == ctl_force_defaults || id == ctl_use_current) requirements_answer(dialog, id);
}

constexpr OPTIONS_DIALOG requirements = {TOPIC_LAYOUT_REQUIREMENTS, nullptr, nullptr, cancel_requirements,
                                         requirements_control};

}  // namespace

void DIRECTORY_OPTIONS_DLG() {
    CREATE_RES_DIALOG(WD_MODAL, DLG_LAYOUT_OPTIONS, -1, OPTIONS_DIALOG_EH<layout_options>,
                      reinterpret_cast<APPL_DATA>(settings));
}

void PREVIEW_CARD_FORMAT(WINDOW dialog, const int16_t* flags) {
    // The title box shows line 0 as the flags lay it out.
    WINDOW title = GET_CTL_WINDOW(dialog, ctl_title_preview);
    WIN_LIST_CLEAR(title);
    WIN_LIST_ADD(title, -1, preview_line(flags, 0).c_str());
    // The text box shows lines 1 and 2.
    WINDOW text = GET_CTL_WINDOW(dialog, ctl_text_preview);
    WIN_LIST_CLEAR(text);
    WIN_LIST_ADD(text, -1, preview_line(flags, 1).c_str());
    WIN_LIST_ADD(text, -1, preview_line(flags, 2).c_str());
}

int16_t CHECK_CARD_FORMAT() {
    // The default layout goes on without asking.
    if (std::memcmp(settings->dir_card_format, default_card_format, sizeof default_card_format) == 0) return 0;
    // A close from the window frame answers as Cancel: the user did not
    // agree to either way of going on.
    int16_t answer = CTL_CANCEL;
    CREATE_RES_DIALOG(WD_MODAL, DLG_LAYOUT_REQUIREMENTS, -1, OPTIONS_DIALOG_EH<requirements>,
                      reinterpret_cast<APPL_DATA>(&answer));
    // Force the defaults, use the current layout, or stop.
    if (answer == ctl_force_defaults) {
        RESET_CARD_FORMAT();
        return 0;
    }
    return answer == ctl_use_current ? 0 : -1;
}
