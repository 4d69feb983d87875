// How often a long operation's progress window is served. Setting a label's
// text and repainting it costs far more than a line or a record of the work,
// and nobody reads a number that changes more than about 20 times a second.
// So the text is set at most every text_interval, the toolkit is let run
// (a waiting Cancel click seen, the window kept alive) at most every
// event_interval, and a clock read is all that the other steps cost.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "quarn/quarn.h"

class progress_pace {
public:
    using clock = std::chrono::steady_clock;
    using clock_reader = clock::time_point (*)();
    static constexpr clock::duration text_interval = std::chrono::milliseconds(50);
    static constexpr clock::duration event_interval = std::chrono::milliseconds(10);

    // dialog may be none (it could not be made): every step then says "not
    // cancelled". A test passes a clock of its own.
    explicit progress_pace(PROGRESS_DIALOG* dialog, clock_reader now = &clock::now);

    // One step of the work. make_text() gives the text to show and is called
    // only when the text is due; the first step shows its text at once.
    // Non-zero once the user has cancelled.
    template <class make_text_fn>
    int16_t step(make_text_fn&& make_text) {
        if (cancelled_ != 0 || dialog_ == nullptr) return cancelled_;
        const clock::time_point now = now_();
        if (shown_once_ && now < next_events_) return 0;
        if (!shown_once_ || now >= next_text_) {
            shown_ = make_text();
            shown_once_ = true;
            next_text_ = now + text_interval;
        }
        next_events_ = now + event_interval;
        // The text shown last, again when no new one is due: the toolkit
        // leaves a label whose text does not change alone.
        cancelled_ = dialog_->UPDATE(shown_.c_str());
        return cancelled_;
    }

    // The last text of the work, shown whatever the time, so the window ends
    // on the final count. Non-zero once the user has cancelled.
    int16_t show(const std::string& text);

    // The text shown last; empty before the first step.
    const std::string& shown() const { return shown_; }

private:
    PROGRESS_DIALOG* dialog_;
    clock_reader now_;
    std::string shown_;
    bool shown_once_ = false;
    clock::time_point next_text_{};
    clock::time_point next_events_{};
    int16_t cancelled_ = 0;
};
