// Loaded into a program that a benchmark starts (LD_PRELOAD): every window
// is closed as soon as the program's event loop runs, so that the program's
// whole life, from its start through its shown windows to its exit, is what
// the benchmark times, with nothing of the benchmark's own in it.
#include <QApplication>
#include <QTimer>

namespace {

void close_once_running() {
    QTimer::singleShot(0, qApp, [] { QApplication::closeAllWindows(); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(close_once_running)
