// Reading a Cardfile through the open step shows the toolkit's busy cursor,
// which lasts until the event loop next waits for the user. The card store
// itself shows none: it knows nothing of windows.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cards/cardfile.h"
#include "common/cardfile_read.h"

namespace {

bool busy_cursor_shown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

void wait_for_the_user() {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(WaitCursor, ReadingShowsTheBusyCursorAndTheCardStoreNone) {
    char dir[] = "/tmp/tavrin-cursor-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/cursor.crd";
    wait_for_the_user();
    ASSERT_FALSE(busy_cursor_shown());

    ADD_CARD("A", "B");
    CARDFILE* out = OPEN_CARDFILE(path.c_str(), 1);
    EXPECT_EQ(WRITE_CARDFILE(out), 0);
    CLOSE_CARDFILE(out);
    EXPECT_FALSE(busy_cursor_shown());
    CLEAR_CARDS();

    EXPECT_EQ(READ_CARDFILE_AT(path.c_str(), 0, "cursor.crd"), 0);
    EXPECT_TRUE(busy_cursor_shown());
    wait_for_the_user();
    EXPECT_FALSE(busy_cursor_shown());
    CLEAR_CARDS();
    std::remove(path.c_str());
    rmdir(dir);
}

}  // namespace
