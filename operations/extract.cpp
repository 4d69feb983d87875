#include <cstring>

#include "cards/card_list.h"
#include "common/open_save_loop.h"
#include "common/options_dialog.h"
#include "common/settings.h"
#include "operations/merge_extract.h"
#include "quarn/quarn.h"
#include "resources/ids.h"
#include "toolkit/xvt.h"

namespace {

enum : int16_t {
    ctl_title_not = 10,   // 10 Do, 11 Do Not
    ctl_title_mode = 15,  // 15 Match, 16 Start with, 17 Contain
    ctl_text_not = 20,    // 20 Does, 21 Does Not
    ctl_text_mode = 25,   // 25 Match, 26 Start with, 27 Contain
    ctl_title_string = 30,
    ctl_text_string = 31,
    ctl_no_case = 40,
};
constexpr int16_t not_count = 2;
constexpr int16_t mode_count = 3;
constexpr int extract_string_size = 256;

// STRING_MATCH types by mode: equal, starts with, contains; +1 ignores case.
constexpr int16_t match_types[mode_count] = {0, 2, 4};

// Modes outside the dialog's three, which only a hand-edited profile holds,
// count as "Match string": the strictest test.
int16_t valid_mode(int16_t mode) { return mode >= 0 && mode < mode_count ? mode : 0; }

// One criterion: on when its string is not empty; "not" turns its answer.
int16_t criterion_result(const char* pattern, const char* subject, int16_t mode, int16_t negate) {
    if (pattern[0] == '\0') return 1;
    int16_t type = match_types[valid_mode(mode)];
    if (settings->extract_no_case) type += 1;
    int16_t result = STRING_MATCH(pattern, subject, type);
    if (negate) result = result ? 0 : 1;
    return result;
}

struct radio_group {
    int16_t first;
    int16_t count;
};

// The group a radio button belongs to, or none for another control.
const radio_group* group_of(int16_t id) {
    static constexpr radio_group groups[] = {
        {ctl_title_not, not_count},
        {ctl_title_mode, mode_count},
        {ctl_text_not, not_count},
        {ctl_text_mode, mode_count},
    };
    for (const radio_group& group : groups)
        if (id >= group.first && id < group.first + group.count) return &group;
    return nullptr;
}

void show_extract_options(WINDOW dialog) {
    WIN_CHECK_BOX(GET_CTL_WINDOW(dialog, ctl_no_case), settings->extract_no_case);
    SET_TITLE(GET_CTL_WINDOW(dialog, ctl_title_string), settings->extract_title);
    SET_TITLE(GET_CTL_WINDOW(dialog, ctl_text_string), settings->extract_text);
    UPDATE_RADIO_BUTTONS(dialog, ctl_title_mode, mode_count,
                         int16_t(ctl_title_mode + valid_mode(settings->extract_title_mode)));
    UPDATE_RADIO_BUTTONS(dialog, ctl_title_not, not_count,
                         int16_t(ctl_title_not + (settings->extract_title_not ? 1 : 0)));
    UPDATE_RADIO_BUTTONS(dialog, ctl_text_mode, mode_count,
                         int16_t(ctl_text_mode + valid_mode(settings->extract_text_mode)));
    UPDATE_RADIO_BUTTONS(dialog, ctl_text_not, not_count, int16_t(ctl_text_not + (settings->extract_text_not ? 1 : 0)));
}

bool take_extract_options(WINDOW dialog) {
    GET_TITLE(GET_CTL_WINDOW(dialog, ctl_title_string), settings->extract_title, extract_string_size);
    GET_TITLE(GET_CTL_WINDOW(dialog, ctl_text_string), settings->extract_text, extract_string_size);
    settings->extract_title_not = GET_RADIO_BUTTON(dialog, ctl_title_not, not_count);
    settings->extract_title_mode = GET_RADIO_BUTTON(dialog, ctl_title_mode, mode_count);
    settings->extract_text_not = GET_RADIO_BUTTON(dialog, ctl_text_not, not_count);
    settings->extract_text_mode = GET_RADIO_BUTTON(dialog, ctl_text_mode, mode_count);
    settings->extract_no_case = GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, ctl_no_case)) ? 1 : 0;
    return true;
}

void extract_options_control(WINDOW dialog, int16_t id) {
    if (const radio_group* group = group_of(id)) {
        UPDATE_RADIO_BUTTONS(dialog, group->first, group->count, id);
    } else if (id == ctl_no_case) {
        WINDOW box = GET_CTL_WINDOW(dialog, ctl_no_case);
        WIN_CHECK_BOX(box, !GET_CHECKED_STATE(box));
    }
}

constexpr OPTIONS_DIALOG extract_options = {TOPIC_EXTRACT_OPTIONS, show_extract_options, take_extract_options, nullptr,
                                            extract_options_control};

}  // namespace

int16_t EXTRACT_FILTER(CARD* card) {
    // The title against its pattern, reversed when asked; an empty pattern matches any title.
    const char* title = CARD_TITLE(card);
    int16_t title_result =
        criterion_result(settings->extract_title, title, settings->extract_title_mode, settings->extract_title_not);
    // A card without a text is matched as an empty one.
    const char* text = CARD_TEXT(card);
    int16_t text_result =
        criterion_result(settings->extract_text, text, settings->extract_text_mode, settings->extract_text_not);
    // A card is extracted only when both its title and its text match.
    return title_result && text_result ? 1 : 0;
}

void EXTRACT_CARDS() {
    // Each title once, the longest text kept.
    if (LOAD_CARDFILE_DLG(EXTRACT_READ_FLAGS, "Source Cardfile") != 0) {
        CLEAR_CARDS();
        return;
    }
    // Select the matching cards, save them, and empty the list.
    MARK_CARDS(EXTRACT_FILTER);
    SAVE_CARDS(1);
    CLEAR_CARDS();
}

void EXTRACT_OPTIONS_DLG() {
    CREATE_RES_DIALOG(WD_MODAL, DLG_EXTRACT_OPTIONS, -1, OPTIONS_DIALOG_EH<extract_options>, 0);
}
