#include "quarn/progress_pace.h"

#include <utility>

progress_pace::progress_pace(PROGRESS_DIALOG* dialog, clock_reader now) : dialog_(dialog), now_(now) {}

int16_t progress_pace::show(const std::string& text) {
    if (dialog_ == nullptr) return cancelled_;
    const clock::time_point now = now_();
    shown_ = text;
    shown_once_ = true;
    next_text_ = now + text_interval;
    next_events_ = now + event_interval;
    const int16_t cancelled = dialog_->UPDATE(shown_.c_str());
    if (cancelled != 0) cancelled_ = cancelled;
    return cancelled_;
}
