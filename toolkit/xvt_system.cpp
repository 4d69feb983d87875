// REAL_XVT_SYSTEM and the task window: start-up, menu bar, accelerators,
// the event loop, and the program-wide operations that go with them.
#include "toolkit/xvt_internal.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QSessionManager>
#include <QShortcut>
#include <QStatusBar>

#include <memory>
#include <unordered_map>

namespace xvt_detail {
namespace {

class task_main_window;

struct run_state {
    task_main_window* task = nullptr;
    QEventLoop* loop = nullptr;
    bool ended = false;  // CLOSE_WINDOW of the task window has run
    QString title;
    std::unordered_map<int16_t, QAction*> actions;
    QPainter* painter = nullptr;  // while the client area paints
    COLOR background = COLOR_WHITE;
    QLabel* status = nullptr;  // the status line's text
    QString hint;              // drawn by the last update
};

run_state& state() {
    static run_state current;
    return current;
}

int32_t attribute_10007 = 0;
bool quit_consented = false;
bool wait_cursor_shown = false;
QPointer<QAbstractEventDispatcher> watched_dispatcher;

QColor color_of(COLOR color) { return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF); }

class client_area : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

class task_main_window : public QMainWindow {
public:
    bool may_close = false;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) send_event(this, E_FOCUS, 1);
        if (event->type() == QEvent::WindowDeactivate) send_event(this, E_FOCUS, 0);
        return QMainWindow::event(event);
    }

    void closeEvent(QCloseEvent* event) override {
        if (!may_close) send_event(this, E_CLOSE, 0);  // the handler decides
        if (may_close)
            event->accept();
        else
            event->ignore();
    }
};

void client_area::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), color_of(state().background));
    QPainter* outer = state().painter;
    state().painter = &painter;
    state().hint.clear();
    send_event(state().task, E_UPDATE, 0);
    state().painter = outer;
}

// A separator among the menus puts the menus after it at the right end of
// the bar, as "&Help" stands on the classic desktops; Qt's menu bar does so
// when its style asks for menu bar separators.
class menu_bar_style : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_DrawMenuBarSeparator) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

bool is_terminator(const XVT_MENU_ITEM& item) {
    return item.id == 0 && item.text == nullptr && item.children == nullptr;
}

bool command_running = false;

// One command at a time: the program's commands own the card list until
// they return, and a modeless progress dialog lets the loop serve the menu
// bar and the keys meanwhile; a command that arrives then is dropped.
void send_command(int16_t id) {
    if (command_running) return;
    command_running = true;
    send_event(state().task, E_COMMAND, id);
    command_running = false;
}

QAction* add_command(QWidget* menu, const XVT_MENU_ITEM& item) {
    auto* action = new QAction(xvt_text(item.text), menu);
    int16_t id = item.id;
    QObject::connect(action, &QAction::triggered, [id] { send_command(id); });
    menu->addAction(action);
    state().actions[id] = action;
    return action;
}

void add_items(QMenu* menu, const XVT_MENU_ITEM* items) {
    for (; items != nullptr && !is_terminator(*items); ++items) {
        if (items->id == XVT_MENU_SEPARATOR)
            menu->addSeparator();
        else if (items->children != nullptr)
            add_items(menu->addMenu(xvt_text(items->text)), items->children);
        else
            add_command(menu, *items);
    }
}

void build_menu_bar(QMainWindow* task, int16_t rid) {
    const XVT_MENU_ITEM* menus = xvt_find_menubar(rid);
    if (menus == nullptr) return;
    for (; !is_terminator(*menus); ++menus) {
        if (menus->id == XVT_MENU_SEPARATOR) {
            task->menuBar()->addSeparator();
            continue;
        }
        if (menus->children != nullptr)
            add_items(task->menuBar()->addMenu(xvt_text(menus->text)), menus->children);
        else
            add_command(task->menuBar(), *menus);
    }
}

// A key whose command is a menu item goes on that item, so the menu shows
// it and a greyed-out item's key does nothing; the others are shortcuts of
// the task window.
void add_accelerators(QMainWindow* task) {
    for (const XVT_ACCEL* table : accelerator_tables()) {
        for (; table->key != nullptr; ++table) {
            QKeySequence keys(QString::fromLatin1(table->key), QKeySequence::PortableText);
            if (keys.isEmpty()) continue;
            auto found = state().actions.find(table->command_id);
            if (found != state().actions.end()) {
                QList<QKeySequence> all = found->second->shortcuts();
                all.append(keys);
                found->second->setShortcuts(all);
                task->addAction(found->second);
                continue;
            }
            auto* shortcut = new QShortcut(keys, task);
            int16_t id = table->command_id;
            QObject::connect(shortcut, &QShortcut::activated, [id] { send_command(id); });
        }
    }
}

QApplication* ensure_application(int argc, char** argv) {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    if (QCoreApplication::instance() != nullptr) return nullptr;  // a non-GUI application
    // Qt keeps the count and vector for the application's lifetime; the
    // application lives until the process ends, reachable from here.
    static int kept_argc = 0;
    static char fallback_name[] = "tavrin";
    static char* fallback_argv[] = {fallback_name, nullptr};
    kept_argc = argc > 0 && argv != nullptr ? argc : 1;
    static QApplication* app = new QApplication(kept_argc, argc > 0 && argv != nullptr ? argv : fallback_argv);
    return app;
}

}  // namespace

QMainWindow* task_window() { return state().task; }

QAction* menu_action(int16_t command_id) {
    auto found = state().actions.find(command_id);
    return found == state().actions.end() ? nullptr : found->second;
}

void close_task_window() {
    run_state& run = state();
    if (run.task == nullptr || run.ended) return;
    run.ended = true;
    run.task->may_close = true;
    run.task->close();  // inside the frame's close event this only lets it accept
    run.task->hide();
    if (run.loop != nullptr) run.loop->quit();
}

QWidget* dialog_parent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return state().task;
}

QString app_title() { return state().title; }

bool session_ending() {
    if (state().task == nullptr || state().ended) return true;
    quit_consented = false;
    send_event(state().task, E_QUIT, 1);
    if (!quit_consented) return false;
    send_event(state().task, E_QUIT, 0);
    return true;
}

void end_wait_cursor() {
    if (!wait_cursor_shown) return;
    wait_cursor_shown = false;
    QApplication::restoreOverrideCursor();
}

}  // namespace xvt_detail

using namespace xvt_detail;

void REAL_XVT_SYSTEM(XVT_CONFIG* config, EVENT_HANDLER task_eh, APPL_DATA app_data, int argc, char** argv) {
    QApplication* app = ensure_application(argc, argv);
    if (app == nullptr || config == nullptr) return;
    app->setQuitOnLastWindowClosed(false);

    // A fresh table: values of an earlier run stay stale.
    clear_windows();
    run_state& run = state();
    run = run_state{};
    run.title = xvt_text(config->taskwin_title);

    // The task window with its menu bar, keys and client area.
    // The style outlives the task window, whose menu bar uses it to the end.
    auto bar_style = std::make_unique<menu_bar_style>();
    auto task = std::make_unique<task_main_window>();
    task->menuBar()->setStyle(bar_style.get());
    run.task = task.get();
    task->setWindowTitle(run.title);
    task->setCentralWidget(new client_area(task.get()));
    task->resize(640, 400);
    register_window(task.get());
    handled_window record;
    record.handler = task_eh;
    record.app_data = app_data;
    attach_record(task.get(), record);
    // A label of its own rather than the bar's message, which the menus'
    // tips would wipe out.
    run.status = new QLabel(task.get());
    run.status->setTextFormat(Qt::PlainText);
    task->statusBar()->addWidget(run.status, 1);
    task->statusBar()->setSizeGripEnabled(true);
    build_menu_bar(task.get(), config->menu_bar_rid);
    add_accelerators(task.get());

    // The desktop session asks before it ends: quit with word 1 asks the
    // program, which consents with QUIT_OK; then quit with word 0 ends it.
    QMetaObject::Connection session =
        QObject::connect(app, &QGuiApplication::commitDataRequest, [](QSessionManager& manager) {
            if (!session_ending()) manager.cancel();
        });

    // Create, show, run until the task window closes.
    send_event(task.get(), E_CREATE, 0);
    if (!run.ended) {
        task->show();
        task->activateWindow();
        QEventLoop loop;
        run.loop = &loop;
        announce_run_started(task.get());
        if (!run.ended) loop.exec();
        run.loop = nullptr;
    }
    announce_run_ended();
    QObject::disconnect(session);

    // Destroy, then forget every window of this run.
    handled_window* task_record = record_of(task.get());
    if (task_record != nullptr) task_record->closing = true;
    send_event(task.get(), E_DESTROY, 0);
    end_wait_cursor();
    run.task = nullptr;
    run.status = nullptr;
    run.actions.clear();
    clear_windows();
    task.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int32_t GET_VALUE(WINDOW win, int32_t attribute) {
    switch (attribute) {
    case ATTR_TASK_WINDOW: return xvt_window_of(state().task);
    case ATTR_NATIVE_WINDOW:
        // The window value itself: platform services turn it back into the
        // widget with xvt_widget.
        return lookup(win) != nullptr ? win : 0;
    case ATTR_10007: return attribute_10007;
    default: return 0;
    }
}

void SET_VALUE(WINDOW, int32_t attribute, int32_t value) {
    if (attribute == ATTR_10007) attribute_10007 = value;
}

void WIN_MENU_ENABLE(WINDOW, int16_t command_id, int flag) {
    if (QAction* action = menu_action(command_id)) action->setEnabled(flag != 0);
}

void QUIT_OK() { quit_consented = true; }

void CLEAR_WINDOW(WINDOW win, COLOR color) {
    QWidget* widget = lookup(win);
    if (widget == nullptr) return;
    if (widget == state().task) {
        state().background = color;
        if (state().painter != nullptr)
            state().painter->fillRect(state().painter->window(), color_of(color));
        else if (QWidget* area = state().task->centralWidget())
            area->update();
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), color_of(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

COLOR xvt_window_color() {
    QColor color = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
    if (QMainWindow* task = state().task) color = task->palette().color(QPalette::Active, QPalette::Window);
    return (COLOR(color.red()) << 16) | (COLOR(color.green()) << 8) | COLOR(color.blue());
}

void xvt_set_status(const char* text) {
    xvt_headless_status(text);
    if (state().status != nullptr) state().status->setText(xvt_text(text));
}

void xvt_draw_hint(const char* text) {
    QPainter* painter = state().painter;
    QMainWindow* task = state().task;
    if (painter == nullptr || task == nullptr || text == nullptr) return;
    state().hint = xvt_text(text);
    QWidget* area = task->centralWidget();
    painter->setPen(task->palette().color(QPalette::Active, QPalette::WindowText));
    painter->setFont(area->font());
    painter->drawText(area->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, state().hint);
}

QString xvt_task_hint() { return state().hint; }

QString xvt_status_text() { return state().status != nullptr ? state().status->text() : QString(); }

void WAIT_CURSOR() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
    // The busy cursor lasts until the event loop next waits for the user.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher != nullptr && watched_dispatcher != dispatcher) {
        watched_dispatcher = dispatcher;
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { end_wait_cursor(); });
    }
    if (wait_cursor_shown) return;
    wait_cursor_shown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void PROCESS_EVENTS() {
    if (QCoreApplication::instance() == nullptr) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QMainWindow* xvt_task_widget() { return state().task; }

void xvt_send_command(int16_t command_id) { send_command(command_id); }
