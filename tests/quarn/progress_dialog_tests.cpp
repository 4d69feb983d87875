// PROGRESS_DIALOG on a modeless dialog served only by UPDATE: a Cancel click
// waiting in the queue is reported by the UPDATE that handles it, and a close
// from the window frame stops the work without anything touching the closed
// window again.
#include <gtest/gtest.h>

#include <QLabel>

#include <memory>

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

}  // namespace
