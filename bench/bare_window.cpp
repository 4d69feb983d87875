// The baseline of the start-up benchmarks: a process that shows a bare Qt
// window of the size of a program's window, and nothing else.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(640, 400);
    window.show();
    return app.exec();
}
