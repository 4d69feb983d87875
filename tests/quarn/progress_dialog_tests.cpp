// PROGRESS_DIALOG on a modeless dialog served only by UPDATE: a Cancel click
// waiting in the queue is reported by the UPDATE that handles it, and a close
// from the window frame stops the work without anything touching the closed
// window again.
#include <gtest/gtest.h>

#include <QLabel>

#include <memory>

#include "quarn/progress_pace.h"
#include "quarn/quarn.h"
#include "tests/quarn/dialog_test_support.h"

namespace {

QString shown_text(QWidget* dialog) {
    auto* label = qobject_cast<QLabel*>(control(dialog, 10));
    return label != nullptr ? label->text() : QString("<no control 10>");
}

TEST(ProgressDialog, CancelIsSeenByTheNextUpdate) {
    window_watch watch;
    auto progress = std::make_unique<PROGRESS_DIALOG>(1101, 10);
    QPointer<QWidget> dialog = watch.last_dialog(1101);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());

    EXPECT_EQ(progress->UPDATE("1"), 0);
    EXPECT_EQ(shown_text(dialog), "1");

    // The click waits in the queue until UPDATE lets the toolkit run.
    click_later(dialog, 3);
    EXPECT_EQ(progress->UPDATE("2"), 1);
    EXPECT_EQ(shown_text(dialog), "2");
    EXPECT_EQ(progress->UPDATE("3"), 1);
    EXPECT_EQ(shown_text(dialog), "3");

    // A second Cancel changes nothing; the dialog stays until the object goes.
    click_later(dialog, 3);
    EXPECT_EQ(progress->UPDATE("4"), 1);
    EXPECT_TRUE(dialog->isVisible());

    progress.reset();
    flush_deletions();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(watch.closed_count(1101), 1);
}

TEST(ProgressDialog, OtherControlsChangeNothing) {
    window_watch watch;
    PROGRESS_DIALOG progress(1101, 10);
    QWidget* dialog = watch.last_dialog(1101);
    ASSERT_NE(dialog, nullptr);
    click_later(dialog, 4);
    EXPECT_EQ(progress.UPDATE("1"), 0);
    EXPECT_EQ(progress.UPDATE("2"), 0);
    EXPECT_EQ(shown_text(dialog), "2");
}

TEST(ProgressDialog, AFrameCloseCountsAsCancelAndLeavesTheWindowAlone) {
    window_watch watch;
    auto progress = std::make_unique<PROGRESS_DIALOG>(1101, 10);
    QPointer<QWidget> dialog = watch.last_dialog(1101);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(progress->UPDATE("1"), 0);

    QMetaObject::invokeMethod(dialog, "close", Qt::QueuedConnection);
    EXPECT_EQ(progress->UPDATE("2"), 1);
    flush_deletions();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(watch.closed_count(1101), 1);

    // The work goes on until it looks at the flag; nothing reaches the
    // closed window, and its destruction closes nothing a second time.
    EXPECT_EQ(progress->UPDATE("3"), 1);
    progress.reset();
    flush_deletions();
    EXPECT_EQ(watch.closed_count(1101), 1);
}

TEST(ProgressDialog, AMissingDialogNeverCancels) {
    window_watch watch;
    PROGRESS_DIALOG progress(1199, 10);  // no such resource
    EXPECT_EQ(progress.UPDATE("1"), 0);
    EXPECT_TRUE(watch.opened.empty());
}

// The pace of a progress window on a clock that the test moves: the text at
// most every 50 ms, the toolkit let run at most every 10 ms, a waiting Cancel
// reported by the pass that handles it, and the last text always shown.
progress_pace::clock::time_point fake_now{};
progress_pace::clock::time_point read_fake_clock() { return fake_now; }

void advance(int milliseconds) { fake_now += std::chrono::milliseconds(milliseconds); }

TEST(ProgressPace, TextAtMostEvery50msEventsEvery10msAndTheLastTextAlways) {
    window_watch watch;
    PROGRESS_DIALOG progress(1101, 10);
    QPointer<QWidget> dialog = watch.last_dialog(1101);
    ASSERT_NE(dialog, nullptr);
    fake_now = {};
    progress_pace pace(&progress, &read_fake_clock);
    int made = 0;
    auto step = [&](int count) {
        return pace.step([&made, count] {
            ++made;
            return std::to_string(count);
        });
    };

    // The first step shows its text at once.
    EXPECT_EQ(step(1), 0);
    EXPECT_EQ(shown_text(dialog), "1");
    EXPECT_EQ(made, 1);

    // Steps inside 10 ms neither build a text nor let the toolkit run: a
    // click waits.
    click_later(dialog, 3);
    advance(9);
    EXPECT_EQ(step(2), 0);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shown_text(dialog), "1");

    // At 10 ms the toolkit runs and the click is reported at once, while the
    // text stays until 50 ms have passed.
    advance(1);
    EXPECT_EQ(step(3), 1);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shown_text(dialog), "1");
    // Once cancelled, every step says so without touching the window.
    advance(100);
    EXPECT_EQ(step(4), 1);
    EXPECT_EQ(shown_text(dialog), "1");
}

TEST(ProgressPace, ShowsANewTextEvery50msAndTheFinalOneWhateverTheTime) {
    window_watch watch;
    PROGRESS_DIALOG progress(1101, 10);
    QPointer<QWidget> dialog = watch.last_dialog(1101);
    ASSERT_NE(dialog, nullptr);
    fake_now = {};
    progress_pace pace(&progress, &read_fake_clock);
    // One step a millisecond for a second: 1 + 1000 / 50 texts.
    std::vector<std::string> texts;
    for (int count = 1; count <= 1000; ++count) {
        EXPECT_EQ(pace.step([count] { return std::to_string(count); }), 0);
        if (texts.empty() || texts.back() != pace.shown()) texts.push_back(pace.shown());
        advance(1);
    }
    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(texts.front(), "1");
    EXPECT_EQ(texts[1], "51");
    EXPECT_EQ(shown_text(dialog), "951");
    // The final count, 1 ms after the last text.
    EXPECT_EQ(pace.show("1000"), 0);
    EXPECT_EQ(shown_text(dialog), "1000");
}

TEST(ProgressPace, WithoutADialogNothingIsCancelled) {
    fake_now = {};
    progress_pace pace(nullptr, &read_fake_clock);
    EXPECT_EQ(pace.step([] { return std::string("1"); }), 0);
    EXPECT_EQ(pace.show("2"), 0);
}

}  // namespace
