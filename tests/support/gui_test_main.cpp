// The main of every windowed test program: the tests share one QApplication
// on the offscreen platform, as the program and the player tool do, and
// REAL_XVT_SYSTEM reuses it on every run. It ends with main and takes Qt's
// font caches with it.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Listing the tests at build time happens outside CTest's environment,
    // without a display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
