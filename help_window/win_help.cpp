// WinHelp on this platform: one help window of the program's own, made on the
// first call and reused by every later one, showing one topic of the help
// file at a time. Links between topics, a Contents button and a Back button
// move within the file.
#include "help_window/win_help.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

#include "platform/help_file.h"
#include "toolkit/xvt.h"
#include "toolkit/xvt_qt.h"

namespace {

// The viewer tells the toolkit when it comes up and when it goes, as every
// window that waits for the user does, so that a scripted user sees it.
class help_window : public QWidget {
public:
    help_window() : QWidget(nullptr, Qt::Window) {}

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        xvt_announce_opened(announcement());
    }
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        xvt_announce_closed(announcement());
    }

private:
    xvt_modal announcement() {
        xvt_modal info;
        info.kind = xvt_modal_kind::other;
        info.widget = this;
        info.modal = false;
        info.title = windowTitle();
        return info;
    }
};

struct help_viewer {
    QPointer<QWidget> window;
    QTextBrowser* browser = nullptr;
    QPushButton* back = nullptr;

    std::string path;  // the file that `file` was read from
    struct timespec mtime {};
    help_file file;

    uint32_t topic = 0;
    std::vector<uint32_t> history;  // topics shown before, for Back
};

help_viewer viewer;

void destroy_window() {
    delete viewer.window.data();
    viewer.browser = nullptr;
    viewer.back = nullptr;
    viewer.history.clear();
}

void report(const std::string& text) { XVT_ERROR(text.c_str()); }

void show_topic(uint32_t topic, bool remember);

// Reads the help file unless the copy in memory is still the file's.
bool load_file(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        report("The help file " + path + " cannot be found.");
        return false;
    }
    if (path == viewer.path && st.st_mtim.tv_sec == viewer.mtime.tv_sec && st.st_mtim.tv_nsec == viewer.mtime.tv_nsec)
        return true;
    QFile f(QString::fromLocal8Bit(path.c_str()));
    if (!f.open(QIODevice::ReadOnly)) {
        report("The help file " + path + " cannot be read.");
        return false;
    }
    QByteArray bytes = f.readAll();
    help_file parsed;
    if (!parse_help_file(bytes.toStdString(), &parsed)) {
        report("The file " + path + " is not a help file: it holds no topic.");
        return false;
    }
    viewer.file = std::move(parsed);
    viewer.path = path;
    viewer.mtime = st.st_mtim;
    return true;
}

void make_window() {
    if (viewer.window) return;
    auto* window = new help_window;
    window->setObjectName("tavrin_help");
    window->setWindowTitle(QStringLiteral("Tavrin Help"));
    auto* contents = new QPushButton(QStringLiteral("&Contents"), window);
    auto* back = new QPushButton(QStringLiteral("&Back"), window);
    auto* browser = new QTextBrowser(window);
    browser->setOpenLinks(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(buttons);
    layout->addWidget(browser, 1);
    window->resize(560, 480);

    // Escape and Ctrl+W close it, as they close a viewer window elsewhere.
    for (QKeySequence keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, [window] { window->hide(); });
    }

    QObject::connect(contents, &QPushButton::clicked, window, [] { show_topic(0, true); });
    QObject::connect(back, &QPushButton::clicked, window, [] {
        if (viewer.history.empty()) return;
        uint32_t previous = viewer.history.back();
        viewer.history.pop_back();
        show_topic(previous, false);
    });
    QObject::connect(browser, &QTextBrowser::anchorClicked, window, [](const QUrl& url) {
        // Only links to topics of this file are followed.
        bool ok = false;
        uint32_t topic = url.fragment().toUInt(&ok);
        if (ok && url.path().isEmpty() && url.scheme().isEmpty()) show_topic(topic, true);
    });

    viewer.window = window;
    viewer.browser = browser;
    viewer.back = back;
    // The window goes with the application, whichever way it ends.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { destroy_window(); });
    qAddPostRoutine(destroy_window);
}

void show_topic(uint32_t topic, bool remember) {
    auto it = viewer.file.topics.find(topic);
    if (it == viewer.file.topics.end()) {
        report("The help file " + viewer.path + " has no topic " + std::to_string(topic) + ".");
        return;
    }
    make_window();
    // Back goes through the topics of this opening of the window only.
    if (!viewer.window->isVisible()) viewer.history.clear();
    if (remember && viewer.window->isVisible() && viewer.topic != topic) viewer.history.push_back(viewer.topic);
    viewer.topic = topic;
    viewer.browser->setHtml(QString::fromUtf8(viewer.file.style + it->second));
    viewer.back->setEnabled(!viewer.history.empty());
    viewer.window->show();
    viewer.window->raise();
    viewer.window->activateWindow();
}

}  // namespace

int WinHelp(intptr_t native_window, const char* file, uint16_t command, uint32_t data) {
    // The help window is a window of its own; it needs no owner.
    (void)native_window;
    // The help window needs a widget application; without one there is no
    // screen to show help on.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;
    if (command == HELP_QUIT) {
        if (viewer.window) viewer.window->hide();
        return 1;
    }
    if (command != HELP_CONTEXT && command != HELP_INDEX) return 0;
    if (file == nullptr || file[0] == '\0') {
        report("No help file is named.");
        return 0;
    }
    if (!load_file(help_file_path(file))) return 0;
    uint32_t topic = command == HELP_INDEX ? 0 : data;
    if (viewer.file.topics.count(topic) == 0) {
        report("The help file " + viewer.path + " has no topic " + std::to_string(topic) + ".");
        return 0;
    }
    show_topic(topic, true);
    return 1;
}

extern "C" int tavrin_win_help(intptr_t native_window, const char* file, uint16_t command, uint32_t data) {
    return WinHelp(native_window, file, command, data);
}

bool help_window_topic(uint32_t* topic) {
    if (!viewer.window || !viewer.window->isVisible()) return false;
    if (topic != nullptr) *topic = viewer.topic;
    return true;
}
