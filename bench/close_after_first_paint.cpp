// Loaded into a program that a benchmark starts (LD_PRELOAD): every window
// is closed once the program's first window has been painted, so that what
// the benchmark times is the program's whole life, from its start through a
// window the user would see to its exit, with nothing of the benchmark's own
// in it. With CLOSE_AT_LOOP_START set they are closed as soon as the event
// loop runs instead, before anything is painted: the program's own start
// alone. A program that paints nothing within a few seconds is closed then.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace {

void close_all_soon() {
    QTimer::singleShot(0, qApp, [] { QApplication::closeAllWindows(); });
}

class close_after_first_paint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !closing_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            closing_ = true;
            // After the rest of this paint, the window's children included.
            close_all_soon();
        }
        return false;
    }

private:
    bool closing_ = false;
};

void close_once_shown() {
    if (std::getenv("CLOSE_AT_LOOP_START") != nullptr) {
        close_all_soon();
        return;
    }
    qApp->installEventFilter(new close_after_first_paint);
    QTimer::singleShot(5000, qApp, [] { QApplication::closeAllWindows(); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(close_once_shown)
