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
    ctl_no_dup = 11,
    ctl_first_criterion = 20,  // 20 title, 21 title and first line, 22 title and text
    ctl_no_case = 31,
};
constexpr int16_t criterion_count = 3;

// Comparison flags by merge_criteria: titles, then first lines or whole texts.
constexpr int16_t criteria_flags[criterion_count] = {
    IC_TITLES,
    IC_TITLES | IC_FIRST_LINES,
    IC_TITLES | IC_TEXTS,
};

// The case option and the criteria only mean something while matching cards
// are removed, so they follow check box 11.
// Only a hand-edited profile holds another criterion; the title alone is the
// narrowest match, so it removes the fewest cards.
int16_t valid_criterion(int16_t criteria) { return criteria >= 0 && criteria < criterion_count ? criteria : 0; }

void enable_criteria(WINDOW dialog, int flag) {
    const int16_t ids[] = {ctl_no_case, ctl_first_criterion, ctl_first_criterion + 1, ctl_first_criterion + 2};
    for (int16_t id : ids) ENABLE_WINDOW(GET_CTL_WINDOW(dialog, id), flag);
}

void toggle_check_box(WINDOW dialog, int16_t id) {
    WINDOW box = GET_CTL_WINDOW(dialog, id);
    WIN_CHECK_BOX(box, !GET_CHECKED_STATE(box));
}

SETTINGS* options_of(WINDOW dialog) { return reinterpret_cast<SETTINGS*>(GET_APP_DATA(dialog)); }

void show_merge_options(WINDOW dialog) {
    const SETTINGS* options = options_of(dialog);
    WIN_CHECK_BOX(GET_CTL_WINDOW(dialog, ctl_no_dup), options->merge_no_dup);
    WIN_CHECK_BOX(GET_CTL_WINDOW(dialog, ctl_no_case), options->merge_no_case);
    UPDATE_RADIO_BUTTONS(dialog, ctl_first_criterion, criterion_count,
                         int16_t(ctl_first_criterion + valid_criterion(options->merge_criteria)));
    enable_criteria(dialog, options->merge_no_dup);
}

bool take_merge_options(WINDOW dialog) {
    SETTINGS* options = options_of(dialog);
    options->merge_no_dup = GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, ctl_no_dup)) ? 1 : 0;
    options->merge_no_case = GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, ctl_no_case)) ? 1 : 0;
    options->merge_criteria = GET_RADIO_BUTTON(dialog, ctl_first_criterion, criterion_count);
    return true;
}

void merge_options_control(WINDOW dialog, int16_t id) {
    switch (id) {
    case ctl_no_dup:
        toggle_check_box(dialog, ctl_no_dup);
        enable_criteria(dialog, GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, ctl_no_dup)));
        break;
    case ctl_first_criterion:
    case ctl_first_criterion + 1:
    case ctl_first_criterion + 2: UPDATE_RADIO_BUTTONS(dialog, ctl_first_criterion, criterion_count, id); break;
    case ctl_no_case: toggle_check_box(dialog, ctl_no_case); break;
    }
}

constexpr OPTIONS_DIALOG merge_options = {TOPIC_MERGE_OPTIONS, show_merge_options, take_merge_options, nullptr,
                                          merge_options_control};

}  // namespace

int16_t merge_second_flags(int16_t no_dup, int16_t criteria, int16_t no_case) {
    if (!no_dup) return 0;
    int16_t flags = criteria_flags[valid_criterion(criteria)] | IC_DUPLICATE_TEST;
    if (!no_case) flags |= IC_CASE;
    return flags;
}

void MERGE_CARDFILES() {
    // The first Cardfile goes in whole.
    if (LOAD_CARDFILE_DLG(0, "First Cardfile") != 0) {
        CLEAR_CARDS();
        return;
    }
    // The second one meets the first under the options' duplicate test.
    int16_t flags = merge_second_flags(settings->merge_no_dup, settings->merge_criteria, settings->merge_no_case);
    // Read the second Cardfile into the list with those flags.
    if (LOAD_CARDFILE_DLG(flags, "Second Cardfile") != 0) {
        CLEAR_CARDS();
        return;
    }
    // Save the merged list, then empty it for the next command.
    SAVE_CARDS(1);
    CLEAR_CARDS();
}

void MERGE_OPTIONS_DLG() {
    CREATE_RES_DIALOG(WD_MODAL, DLG_MERGE_OPTIONS, -1, OPTIONS_DIALOG_EH<merge_options>,
                      reinterpret_cast<APPL_DATA>(settings));
}
