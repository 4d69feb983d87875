// Radio groups: the controls first ... first + count - 1 of a dialog, kept
// exclusive by the program, since the dialogs' buttons are not by themselves.
#include <vector>

#include "quarn/quarn_entries.h"

void UPDATE_RADIO_BUTTONS(int32_t dialog, int16_t first, int16_t count, int16_t id) {
    if (count <= 0) return;
    // The group's windows, in id order.
    std::vector<WINDOW> group;
    group.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) group.push_back(GET_CTL_WINDOW(dialog, static_cast<int16_t>(first + i)));
    // Set the one, clear the others: the toolkit takes the whole group at
    // once, as an array of its windows.
    WIN_CHECK_RADIO_BUTTON(GET_CTL_WINDOW(dialog, id), group.data(), count);
}

int16_t GET_RADIO_BUTTON(int32_t dialog, int16_t first, int16_t count) {
    for (int i = 0; i < count; ++i)
        if (GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, static_cast<int16_t>(first + i))) != 0)
            return static_cast<int16_t>(i);
    return -1;
}
