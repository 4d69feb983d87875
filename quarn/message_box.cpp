// RES_MESSAGE_BOX: a modal dialog of the calling program that returns the id
// of the button that ended it: 2 (Yes, OK) or 3 (No). Its Help button (9)
// shows the topic given and leaves the dialog open.
#include "quarn/quarn_entries.h"

namespace {

constexpr int16_t first_answer = 2;
constexpr int16_t second_answer = 3;
constexpr int16_t help_button = 9;

struct message_box {
    int16_t result = 0;
    void* help = nullptr;
    uint32_t topic = 0;
};

}  // namespace

int16_t RES_MESSAGE_BOX(int16_t dialog_rid, void* help, uint32_t topic) {
    // The record that the dialog's handler fills in.
    message_box record;
    record.help = help;
    record.topic = topic;
    // Modal: comes back once the dialog has closed.
    CREATE_RES_DIALOG(WD_MODAL, dialog_rid, -1, RES_MESSAGE_BOX_EH, reinterpret_cast<APPL_DATA>(&record));
    // The button that ended it.
    return record.result;
}

int32_t RES_MESSAGE_BOX_EH(int32_t win, S_EVENT* ep) {
    if (ep == nullptr) return 0;
    auto* record = reinterpret_cast<message_box*>(GET_APP_DATA(win));
    switch (ep->type) {
    case E_CLOSE:
        // A close from the frame answers as the second button would: the
        // user declined, and a caller that asks "go on?" must not go on.
        if (record != nullptr) record->result = second_answer;
        CLOSE_WINDOW(win);
        break;
    case E_CONTROL:
        if (record == nullptr) break;
        if (ep->word == first_answer || ep->word == second_answer) {
            record->result = ep->word;
            CLOSE_WINDOW(win);
        } else if (ep->word == help_button) {
            HELP_SHOW(record->help, win, record->topic);
        }
        break;
    default: break;
    }
    return 0;
}
