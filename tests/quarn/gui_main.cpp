// The windowed tests run inside one QApplication, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/quarn/dialog_test_support.h"

int test_argc = 0;
char** test_argv = nullptr;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    test_argc = argc;
    test_argv = argv;
    // The tests never need a screen, not even when CTest lists them.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    register_test_dialogs();
    return RUN_ALL_TESTS();
}
