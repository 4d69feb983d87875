// A second reference for the viewer's start: a window of the same kinds of
// Qt widgets as the viewer's, with nothing of the viewer in it. Six menus, a
// toolbar, a list of index lines beside a text editor holding a card's text,
// a status bar. Its time beside the bare window's is what Qt itself takes
// for such a window, which no work of the viewer's can take off.
#include <QApplication>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QStringListModel>
#include <QToolBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* split = new QSplitter;
    auto* list = new QListView;
    list->setUniformItemSizes(true);
    list->setModel(new QStringListModel({"Card 00000", "Card 00001", "Card 00002"}, &window));
    split->addWidget(list);
    auto* text = new QPlainTextEdit;
    text->setPlainText("Line one of card 0\nA second line, with more words");
    split->addWidget(text);
    window.setCentralWidget(split);
    for (const char* menu : {"&File", "&Edit", "&Card", "&Search", "E&ncoding", "&Help"})
        window.menuBar()->addMenu(menu)->addAction("Item");
    window.addToolBar("Main")->addAction("New");
    window.statusBar()->showMessage("3 cards");
    window.resize(640, 400);
    window.show();
    return app.exec();
}
