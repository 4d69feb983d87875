// The scripted user. It follows the windows that the toolkit announces on a
// stack, and plays the script's steps one at a time from a zero timer, so
// that each step runs inside the innermost event loop: a nested modal dialog
// is served in its own loop, and a dialog below it is acted on only after
// the inner dialog's loop has returned.
#include "app/play/script_player.h"
#include "app/play/script_shortcut.h"

#include "app/play/script_steps.h"
#include "toolkit/xvt_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

using script::step;
using script::verb;

namespace {

// After a failure the program may keep opening windows (a save dialog that
// comes back after each cancel); past this many forced closes the run can
// never end, and the process stops rather than hang.
constexpr int forced_close_limit = 200;
constexpr int watchdog_interval_ms = 200;
constexpr int activation_wait_ms = 10;
constexpr int activation_try_limit = 50;

struct open_window {
    xvt_modal info;
    QPointer<QWidget> widget;
};

std::string printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string quote_text(const std::string& bytes) { return "\"" + printable(bytes) + "\""; }
std::string quote_text(const QString& text) { return quote_text(xvt_bytes(text)); }

std::string describe(const xvt_modal& info) {
    switch (info.kind) {
    case xvt_modal_kind::resource_dialog: return "dialog " + std::to_string(info.rid);
    case xvt_modal_kind::open_file: return "the open-file dialog " + quote_text(info.title);
    case xvt_modal_kind::save_file: return "the save-file dialog " + quote_text(info.title);
    case xvt_modal_kind::open_folder: return "the folder dialog " + quote_text(info.title);
    case xvt_modal_kind::prompt: return "the prompt " + quote_text(info.title);
    case xvt_modal_kind::error: return "the error box " + quote_text(info.title);
    case xvt_modal_kind::question: return "the question " + quote_text(info.title);
    case xvt_modal_kind::other: return "the window " + quote_text(info.title);
    }
    return "a window";
}

std::string describe_expected(const step& s) {
    switch (s.kind) {
    case verb::open_file: return "the open-file dialog " + quote_text(s.texts[0]);
    case verb::save_file: return "the save-file dialog " + quote_text(s.texts[0]);
    case verb::open_folder: return "the folder dialog " + quote_text(s.texts[0]);
    case verb::confirm: return "the question " + quote_text(s.texts[0]);
    case verb::prompt: return "the prompt " + quote_text(s.texts[0]);
    case verb::error: return "the error box " + quote_text(s.texts[0]);
    default: return "dialog " + std::to_string(s.dialog);
    }
}

bool matches(const step& s, const xvt_modal& info) {
    switch (s.kind) {
    case verb::open_file: return info.kind == xvt_modal_kind::open_file && info.title == xvt_text(s.texts[0]);
    case verb::save_file: return info.kind == xvt_modal_kind::save_file && info.title == xvt_text(s.texts[0]);
    case verb::open_folder: return info.kind == xvt_modal_kind::open_folder && info.title == xvt_text(s.texts[0]);
    case verb::confirm: return info.kind == xvt_modal_kind::question && info.title == xvt_text(s.texts[0]);
    case verb::prompt: return info.kind == xvt_modal_kind::prompt && info.title == xvt_text(s.texts[0]);
    case verb::error: return info.kind == xvt_modal_kind::error && info.title == xvt_text(s.texts[0]);
    default: return info.kind == xvt_modal_kind::resource_dialog && info.rid == s.dialog;
    }
}

bool read_file(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string hex_of(const std::string& bytes, std::size_t limit = 64) {
    std::string out;
    char two[4];
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(bytes[i]));
        out += two;
    }
    if (bytes.size() > limit) out += "...";
    return out;
}

// A script names an item by its text with its '&' marks, or by the text as
// shown when it writes none.
bool menu_text_matches(const QString& item, const QString& wanted) {
    if (item == wanted) return true;
    return !wanted.contains(QLatin1Char('&')) && xvt_without_mnemonics(item) == wanted;
}

QAction* find_menu_item(const std::vector<std::string>& path, std::string* problem) {
    QMainWindow* task = xvt_task_widget();
    if (task == nullptr) {
        *problem = "there is no task window";
        return nullptr;
    }
    QList<QAction*> actions = task->menuBar()->actions();
    QAction* found = nullptr;
    for (std::size_t i = 0; i < path.size(); ++i) {
        found = nullptr;
        for (QAction* action : actions)
            if (!action->isSeparator() && menu_text_matches(action->text(), xvt_text(path[i]))) found = action;
        if (found == nullptr) {
            *problem = "no menu item " + quote_text(path[i]);
            return nullptr;
        }
        if (i + 1 < path.size()) {
            if (found->menu() == nullptr) {
                *problem = quote_text(path[i]) + " is not a menu";
                return nullptr;
            }
            actions = found->menu()->actions();
        }
    }
    return found;
}

bool menu_path_enabled(const std::vector<std::string>& path) {
    std::string ignored;
    for (std::size_t n = 1; n <= path.size(); ++n) {
        QAction* action =
            find_menu_item(std::vector<std::string>(path.begin(), path.begin() + static_cast<long>(n)), &ignored);
        if (action == nullptr || !action->isEnabled()) return false;
    }
    return true;
}

}  // namespace

struct script_player::impl {
    static inline impl* installed_player = nullptr;  // only one player follows the toolkit

    std::vector<step> steps;
    std::size_t cursor = 0;
    std::string base_dir = ".";
    std::vector<std::pair<std::string, verb_handler>> verbs;
    std::ostream* echo = nullptr;

    bool installed = false;
    bool loop_running = false;  // the task window's loop has begun and not ended
    bool run_over = false;
    bool failed = false;
    bool done = false;      // the task window has been closed by the player
    bool deferred = false;  // checks left for after the run
    std::string failure;

    std::vector<open_window> open;
    std::vector<std::size_t> busy;  // open.size() when each running action began
    int forced_closes = 0;
    int activation_tries = 0;
    bool pump_scheduled = false;
    std::unique_ptr<QObject> timer_context;
    std::unique_ptr<QTimer> watchdog;
    QPointer<QWidget> unknown_seen;

    // ---- Following the windows -------------------------------------------

    void opened(const xvt_modal& info) {
        open.push_back(open_window{info, info.widget});
        schedule_pump();
    }

    void closed(const xvt_modal& info) {
        for (auto it = open.end(); it != open.begin();) {
            --it;
            if (it->info.widget == info.widget) {
                open.erase(it);
                break;
            }
        }
        schedule_pump();
    }

    void run_started() {
        loop_running = true;
        watchdog = std::make_unique<QTimer>();
        watchdog->setInterval(watchdog_interval_ms);
        QObject::connect(watchdog.get(), &QTimer::timeout, [this] { watch(); });
        watchdog->start();
        schedule_pump();
    }

    void run_ended() {
        loop_running = false;
        run_over = true;
        watchdog.reset();
        open.clear();
        if (failed || cursor >= steps.size()) return;
        for (std::size_t i = cursor; i < steps.size(); ++i) {
            if (!plays_after_run(steps[i].kind)) {
                fail_at(steps[i], "not played: the program ended first");
                return;
            }
        }
        // Only checks are left: finish_after_run plays them once destroy is over.
        deferred = true;
        failure = "line " + std::to_string(steps[cursor].line) + ": " + steps[cursor].source +
                  ": not played: the run was not finished";
    }

    static bool plays_after_run(verb kind) {
        switch (kind) {
        case verb::clipboard_set:
        case verb::clipboard_expect:
        case verb::expect_file_bytes:
        case verb::expect_file_same:
        case verb::expect_file_missing:
        case verb::custom: return true;
        default: return false;
        }
    }

    void finish_after_run() {
        if (!deferred) return;
        deferred = false;
        failure.clear();
        while (cursor < steps.size() && !failed) {
            const step& s = steps[cursor++];
            if (echo != nullptr) *echo << "line " << s.line << ": " << s.source << std::endl;
            std::string problem;
            if (!play(s, 0, &problem)) fail_at(s, problem);
        }
    }

    void schedule_pump() {
        if (pump_scheduled || run_over || !timer_context) return;
        if (QCoreApplication::instance() == nullptr) return;
        pump_scheduled = true;
        QTimer::singleShot(0, timer_context.get(), [this] {
            pump_scheduled = false;
            pump();
        });
    }

    // A modal window that nobody announced (Qt's own, or a platform's that
    // does not announce itself) would wait for a user who never comes.
    void watch() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || is_known(modal)) {
            unknown_seen = nullptr;
            return;
        }
        if (unknown_seen != modal) {
            unknown_seen = modal;  // announcements may still be on their way
            return;
        }
        fail_here("the window " + quote_text(modal->windowTitle()) + " appeared, which the script does not expect");
        force_close(modal);
    }

    bool is_known(QWidget* widget) const {
        for (const open_window& w : open)
            if (w.widget == widget) return true;
        return false;
    }

    // ---- Failures ----------------------------------------------------------

    void fail_at(const step& s, const std::string& why) {
        if (failed) return;
        failed = true;
        std::string where = "line " + std::to_string(s.line) + ": ";
        if (s.kind != verb::dialog && s.dialog != 0) where += "dialog " + std::to_string(s.dialog) + ": ";
        failure = where + s.source + ": " + why;
        if (echo != nullptr) *echo << "FAILED " << failure << std::endl;
    }

    // A failure between steps: named by the step that was to come next.
    void fail_here(const std::string& why) {
        if (cursor < steps.size()) {
            fail_at(steps[cursor], why);
            return;
        }
        if (failed) return;
        failed = true;
        failure = "after the last step: " + why;
        if (echo != nullptr) *echo << "FAILED " << failure << std::endl;
    }

    void force_close(QWidget* widget) {
        if (++forced_closes > forced_close_limit) {
            std::fprintf(stderr, "scripted user: the program keeps opening windows after: %s\n", failure.c_str());
            std::fflush(stderr);
            std::_Exit(3);
        }
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->done(QDialog::Rejected);
        else
            widget->close();
    }

    // ---- Playing -----------------------------------------------------------

    enum class decision { play, wait, fail };

    std::size_t floor() const { return busy.empty() ? 0 : busy.back(); }

    // The newest modal window above what the running action already had.
    const open_window* new_modal() const {
        for (std::size_t i = open.size(); i > floor(); --i)
            if (open[i - 1].info.modal && open[i - 1].widget) return &open[i - 1];
        return nullptr;
    }

    decision judge(const step& s, std::size_t* target, std::string* why) {
        if (script::needs_window(s.kind)) {
            // The user can reach the windows down to the topmost modal one: a
            // modeless window (progress, help) may stand above it.
            for (std::size_t i = open.size(); i > 0; --i) {
                const open_window& w = open[i - 1];
                if (w.widget && matches(s, w.info)) {
                    if (i - 1 < floor()) return decision::wait;  // its own action still runs
                    *target = i - 1;
                    return decision::play;
                }
                if (w.info.modal && w.widget) break;
            }
            if (const open_window* other = new_modal()) {
                *why = "expected " + describe_expected(s) + ", but " + describe(other->info) + " is open";
                return decision::fail;
            }
            if (!busy.empty() || !loop_running) return decision::wait;
            *why = open.empty()
                       ? "expected " + describe_expected(s) + ", which never came"
                       : "expected " + describe_expected(s) + ", but " + describe(open.back().info) + " is open";
            return decision::fail;
        }
        if (const open_window* other = new_modal()) {
            *why = describe(other->info) + " is open, which the script does not expect";
            return decision::fail;
        }
        if (!busy.empty() || !loop_running) return decision::wait;
        return decision::play;
    }

    void pump() {
        if (run_over || done) return;
        if (failed) {
            wind_down();
            return;
        }
        for (;;) {
            if (cursor >= steps.size()) {
                finish();
                return;
            }
            const step& s = steps[cursor];
            std::size_t target = 0;
            std::string why;
            decision d = judge(s, &target, &why);
            if (d == decision::wait) return;
            if (d == decision::fail) {
                fail_at(s, why);
                wind_down();
                return;
            }
            if (acts_on_task_window(s.kind) && awaiting_activation()) return;
            // Past this step before it runs: a nested loop inside it plays on.
            ++cursor;
            if (echo != nullptr) *echo << "line " << s.line << ": " << s.source << std::endl;
            bool yields = script::may_change_windows(s.kind);
            if (yields) busy.push_back(open.size());
            std::string problem;
            bool ok = play(s, target, &problem);
            if (yields) busy.pop_back();
            if (!ok) {
                fail_at(s, problem);
                wind_down();
                return;
            }
            if (failed) {
                wind_down();
                return;
            }
            if (yields) {
                schedule_pump();
                return;
            }
        }
    }

    static bool acts_on_task_window(verb kind) {
        return kind == verb::command || kind == verb::menu || kind == verb::key || kind == verb::custom;
    }

    // A user works in the task window once the desktop has given it the
    // focus, as it does when the window appears and when a dialog over it
    // closes; the program hears of it through its focus event first. The
    // player asks for the focus and gives the window system a moment.
    bool awaiting_activation() {
        QMainWindow* task = xvt_task_widget();
        if (task == nullptr || task->isActiveWindow() || QApplication::activeModalWidget() != nullptr) {
            activation_tries = 0;
            return false;
        }
        if (activation_tries >= activation_try_limit) {
            activation_tries = 0;
            return false;  // a platform that never activates: play on
        }
        if (activation_tries++ == 0) task->activateWindow();
        QTimer::singleShot(activation_wait_ms, timer_context.get(), [this] { schedule_pump(); });
        return true;
    }

    // Every step played: once nothing runs and nothing is open, the run ends.
    void finish() {
        if (const open_window* other = new_modal()) {
            fail_here(describe(other->info) + " appeared, which the script does not expect");
            wind_down();
            return;
        }
        if (!busy.empty() || !loop_running) return;
        close_task_window();
    }

    // After a failure: close what is open, innermost first, then the task window.
    void wind_down() {
        for (std::size_t i = open.size(); i > 0; --i) {
            if (open[i - 1].info.modal && open[i - 1].widget) {
                force_close(open[i - 1].widget);
                return;  // its loop returns, the close is announced, and we come back
            }
        }
        // A command that polls a modeless dialog (its progress) runs on until
        // the user closes it from its frame, which its handler hears of.
        for (std::size_t i = open.size(); i > 0 && !busy.empty(); --i) {
            const open_window& w = open[i - 1];
            if (w.widget && w.info.kind == xvt_modal_kind::resource_dialog) {
                w.widget->close();
                return;
            }
        }
        if (!busy.empty() || !loop_running) return;
        close_task_window();
    }

    void close_task_window() {
        if (done) return;
        done = true;
        CLOSE_WINDOW(GET_VALUE(0, ATTR_TASK_WINDOW));
    }

    bool play(const step& s, std::size_t target, std::string* problem) {
        QWidget* window = script::needs_window(s.kind) ? open[target].widget.data() : nullptr;
        if (script::needs_window(s.kind) && window == nullptr) {
            *problem = "the window is gone";
            return false;
        }
        switch (s.kind) {
        case verb::dialog: return true;
        case verb::press:
        case verb::click:
        case verb::type:
        case verb::select:
        case verb::expect_text:
        case verb::expect_checked:
        case verb::expect_enabled:
        case verb::expect_items: return play_control(s, window, problem);
        case verb::close: window->close(); return true;
        case verb::dialog_key: return send_keys(s.texts[0], window, problem);
        case verb::expect_focused: return play_control(s, window, problem);
        case verb::open_file:
        case verb::save_file:
        case verb::open_folder: return answer_file(s, window, problem);
        case verb::confirm: return answer_question(s, window, problem);
        case verb::prompt: return answer_prompt(s, window, problem);
        case verb::error: return answer_error(window);
        case verb::command:
            if (xvt_task_widget() == nullptr) {
                *problem = "there is no task window";
                return false;
            }
            xvt_send_command(static_cast<int16_t>(s.number));
            return true;
        case verb::menu: return pick_menu(s, problem);
        case verb::key: return press_key(s, problem);
        case verb::clipboard_set: QGuiApplication::clipboard()->setText(xvt_text(s.texts[0])); return true;
        case verb::clipboard_expect: {
            std::string have = xvt_bytes(QGuiApplication::clipboard()->text());
            if (have == s.texts[0]) return true;
            *problem = "the clipboard holds " + quote_text(have);
            return false;
        }
        case verb::expect_file_bytes:
        case verb::expect_file_same:
        case verb::expect_file_missing: return check_file(s, problem);
        case verb::expect_menu_enabled: {
            std::string why;
            if (find_menu_item(s.texts, &why) == nullptr) {
                *problem = why;
                return false;
            }
            if (menu_path_enabled(s.texts) == (s.number != 0)) return true;
            *problem = s.number != 0 ? "the item is greyed out" : "the item is enabled";
            return false;
        }
        case verb::snapshot: return take_snapshot(s, problem);
        case verb::custom:
            for (auto& [words, handler] : verbs)
                if (words == s.custom) return handler(s.texts, problem);
            *problem = "no handler for this verb";
            return false;
        }
        return false;
    }

    bool play_control(const step& s, QWidget* dialog, std::string* problem) {
        QWidget* control = xvt_control(dialog, s.control);
        if (control == nullptr) {
            *problem = "the dialog has no control " + std::to_string(s.control);
            return false;
        }
        switch (s.kind) {
        case verb::press:
        case verb::click: {
            auto* button = qobject_cast<QAbstractButton*>(control);
            if (button == nullptr) {
                *problem = "control " + std::to_string(s.control) + " is not a button";
                return false;
            }
            if (!button->isEnabled()) {
                *problem = "control " + std::to_string(s.control) + " is greyed out";
                return false;
            }
            button->click();
            return true;
        }
        case verb::type: {
            if (!control->isEnabled()) {
                *problem = "control " + std::to_string(s.control) + " is greyed out";
                return false;
            }
            bool path = control->property("xvtPath").toBool();
            QString text = path ? xvt_path_text(s.texts[0]) : xvt_text(s.texts[0]);
            if (auto* edit = qobject_cast<QLineEdit*>(control)) {
                // One character at a time, as typed: the field's length
                // limit and its check refuse what a user could not type.
                edit->clear();
                for (char32_t c : text.toUcs4()) edit->insert(QString::fromUcs4(&c, 1));
                return true;
            }
            if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
                edit->setPlainText(text);
                return true;
            }
            if (auto* combo = qobject_cast<QComboBox*>(control); combo != nullptr && combo->isEditable()) {
                combo->setEditText(text);
                return true;
            }
            *problem = "control " + std::to_string(s.control) + " is not an edit field";
            return false;
        }
        case verb::select: {
            if (auto* list = qobject_cast<QListWidget*>(control)) {
                if (s.number < 0 || s.number >= list->count()) {
                    *problem = "list " + std::to_string(s.control) + " has " + std::to_string(list->count()) + " items";
                    return false;
                }
                list->setCurrentRow(s.number, QItemSelectionModel::ClearAndSelect);
                return true;
            }
            if (auto* combo = qobject_cast<QComboBox*>(control)) {
                if (s.number < 0 || s.number >= combo->count()) {
                    *problem =
                        "list " + std::to_string(s.control) + " has " + std::to_string(combo->count()) + " items";
                    return false;
                }
                combo->setCurrentIndex(s.number);
                return true;
            }
            *problem = "control " + std::to_string(s.control) + " is not a list";
            return false;
        }
        case verb::expect_text: {
            std::vector<char> buffer(1 << 16);
            GET_TITLE(xvt_window_of(control), buffer.data(), static_cast<int>(buffer.size()));
            std::string have(buffer.data());
            if (have == s.texts[0]) return true;
            // A button's text, or a field's label, may be named as the user
            // reads it, without its mnemonic mark, as menu items are.
            if (s.texts[0].find('&') == std::string::npos &&
                xvt_bytes(xvt_without_mnemonics(xvt_text(have))) == s.texts[0])
                return true;
            *problem = "control " + std::to_string(s.control) + " reads " + quote_text(have);
            return false;
        }
        case verb::expect_checked: {
            auto* button = qobject_cast<QAbstractButton*>(control);
            int have = button != nullptr && button->isChecked() ? 1 : 0;
            if (have == s.number) return true;
            *problem = "control " + std::to_string(s.control) + (have ? " is checked" : " is not checked");
            return false;
        }
        case verb::expect_focused: {
            // The dialog on top is the active window, as the user sees it.
            if (!dialog->isActiveWindow()) {
                dialog->activateWindow();
                QApplication::setActiveWindow(dialog);
            }
            QWidget* focus = dialog->focusWidget();
            int have = focus == control ? 1 : 0;
            if (have == s.number) return true;
            QVariant id = focus != nullptr ? focus->property("ctlId") : QVariant();
            *problem = "the focus is on " +
                       (id.isValid() ? "control " + std::to_string(id.toInt()) : std::string("no control"));
            return false;
        }
        case verb::expect_enabled: {
            int have = control->isEnabled() ? 1 : 0;
            if (have == s.number) return true;
            *problem = "control " + std::to_string(s.control) + (have ? " is enabled" : " is greyed out");
            return false;
        }
        case verb::expect_items: {
            std::vector<std::string> have;
            if (auto* list = qobject_cast<QListWidget*>(control)) {
                for (int i = 0; i < list->count(); ++i) have.push_back(xvt_bytes(list->item(i)->text()));
            } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
                for (int i = 0; i < combo->count(); ++i) have.push_back(xvt_bytes(combo->itemText(i)));
            } else {
                *problem = "control " + std::to_string(s.control) + " is not a list";
                return false;
            }
            if (have == s.texts) return true;
            std::string listed;
            for (const std::string& item : have) listed += " " + quote_text(item);
            *problem = "list " + std::to_string(s.control) + " holds" + (listed.empty() ? " nothing" : listed);
            return false;
        }
        default: return false;
        }
    }

    bool answer_file(const step& s, QWidget* window, std::string* problem) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        if (dialog == nullptr) {
            *problem = "not a file dialog";
            return false;
        }
        if (s.cancel) {
            dialog->reject();
            return true;
        }
        std::string path = resolve(s.path);
        QFileInfo info(xvt_path_text(path));
        if (s.kind == verb::save_file && s.flag) {
            const QStringList proposed = dialog->selectedFiles();
            QFileInfo have(proposed.isEmpty() ? QString() : proposed.first());
            if (have.absoluteFilePath() != info.absoluteFilePath()) {
                *problem =
                    "the dialog proposes " +
                    (have.fileName().isEmpty() ? std::string("no name") : xvt_path_bytes(have.absoluteFilePath()));
                return false;
            }
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            return true;
        }
        // Qt's own "file not found" box would come up unannounced.
        if (s.kind == verb::open_file && !info.isFile()) {
            *problem = "there is no file " + path;
            return false;
        }
        if (s.kind == verb::open_folder && !info.isDir()) {
            *problem = "there is no folder " + path;
            return false;
        }
        dialog->selectFile(info.absoluteFilePath());
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        return true;
    }

    bool answer_question(const step& s, QWidget* window, std::string* problem) {
        auto* box = qobject_cast<QMessageBox*>(window);
        QAbstractButton* button = box != nullptr ? box->button(s.flag ? QMessageBox::Yes : QMessageBox::No) : nullptr;
        if (button == nullptr) {
            *problem = "the question has no such answer";
            return false;
        }
        button->click();
        return true;
    }

    bool answer_prompt(const step& s, QWidget* window, std::string* problem) {
        auto* dialog = qobject_cast<QInputDialog*>(window);
        if (dialog == nullptr) {
            *problem = "not a prompt";
            return false;
        }
        if (!s.flag) {
            dialog->reject();
            return true;
        }
        // Typed into the field, so the field's length limit holds as for a user.
        if (auto* edit = dialog->findChild<QLineEdit*>())
            edit->setText(xvt_text(s.texts[1]));
        else
            dialog->setTextValue(xvt_text(s.texts[1]));
        dialog->accept();
        return true;
    }

    bool answer_error(QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box != nullptr && box->button(QMessageBox::Ok) != nullptr) {
            box->button(QMessageBox::Ok)->click();
            return true;
        }
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->accept();
        else
            window->close();
        return true;
    }

    bool pick_menu(const step& s, std::string* problem) {
        QAction* action = find_menu_item(s.texts, problem);
        if (action == nullptr) return false;
        if (action->menu() != nullptr) {
            *problem = "that is a menu, not an item";
            return false;
        }
        if (!menu_path_enabled(s.texts)) {
            *problem = "the item is greyed out";
            return false;
        }
        action->trigger();
        return true;
    }

    bool press_key(const step& s, std::string* problem) {
        QMainWindow* task = xvt_task_widget();
        if (task == nullptr) {
            *problem = "there is no task window";
            return false;
        }
        return send_keys(s.texts[0], task, problem);
    }

    // Keys as the window system sends them to the window's focused widget:
    // a shortcut first, else the key itself.
    bool send_keys(const std::string& text, QWidget* window, std::string* problem) {
        QKeySequence keys(xvt_text(text), QKeySequence::PortableText);
        if (keys.isEmpty() || keys[0].key() == Qt::Key_unknown) {
            *problem = "not a key";
            return false;
        }
        window->activateWindow();
        QApplication::setActiveWindow(window);
        for (int i = 0; i < keys.count(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QWidget* target = focus != nullptr && focus->window() == window ? focus : window;
            Qt::Key key = keys[i].key();
            Qt::KeyboardModifiers modifiers = keys[i].keyboardModifiers();
            if (qt_sendShortcutOverrideEvent(target, 0, key, modifiers, QString(), false, 1)) continue;
            QKeyEvent press(QEvent::KeyPress, key, modifiers);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, modifiers);
            QApplication::sendEvent(target, &release);
        }
        return true;
    }

    bool check_file(const step& s, std::string* problem) {
        std::string path = resolve(s.path);
        std::string have;
        bool exists = QFileInfo::exists(xvt_path_text(path));
        if (s.kind == verb::expect_file_missing) {
            if (!exists) return true;
            *problem = path + " exists";
            return false;
        }
        if (!exists || !read_file(path, &have)) {
            *problem = "cannot read " + path;
            return false;
        }
        std::string want = s.texts[0];
        if (s.kind == verb::expect_file_same && !read_file(resolve(s.texts[0]), &want)) {
            *problem = "cannot read " + resolve(s.texts[0]);
            return false;
        }
        if (have == want) return true;
        std::size_t at = 0;
        while (at < have.size() && at < want.size() && have[at] == want[at]) ++at;
        *problem = path + " differs at byte " + std::to_string(at) + " (" + std::to_string(have.size()) +
                   " bytes, expected " + std::to_string(want.size()) + " bytes): " + hex_of(have.substr(at, 32));
        return false;
    }

    bool take_snapshot(const step& s, std::string* problem) {
        QWidget* top = nullptr;
        for (std::size_t i = open.size(); i > 0 && top == nullptr; --i) top = open[i - 1].widget.data();
        if (top == nullptr) top = QApplication::activeModalWidget();
        if (top == nullptr) top = xvt_task_widget();
        if (top == nullptr) {
            *problem = "no window to render";
            return false;
        }
        std::string path = resolve(s.path);
        if (!top->grab().save(xvt_path_text(path), "PNG")) {
            *problem = "cannot write " + path;
            return false;
        }
        return true;
    }

    std::string resolve(const std::string& path) const {
        if (!path.empty() && path[0] == '/') return path;
        return base_dir + "/" + path;
    }
};

script_player::script_player() : d(std::make_unique<impl>()) {}

script_player::~script_player() {
    if (d->installed) uninstall();
}

bool script_player::load_file(const std::string& path, std::string* error) {
    std::string text;
    if (!read_file(path, &text)) {
        if (error != nullptr) *error = "cannot read " + path;
        return false;
    }
    QFileInfo info(xvt_path_text(path));
    return load_text(text, xvt_path_bytes(info.absolutePath()), error);
}

bool script_player::load_text(const std::string& text, const std::string& base_dir, std::string* error) {
    std::vector<std::string> words;
    for (auto& [w, handler] : d->verbs) words.push_back(w);
    std::vector<step> steps;
    std::string why;
    if (!script::parse_script(text, words, &steps, &why)) {
        if (error != nullptr) *error = why;
        return false;
    }
    d->steps = std::move(steps);
    d->cursor = 0;
    d->base_dir = base_dir.empty() ? "." : base_dir;
    return true;
}

void script_player::add_verb(const std::string& words, verb_handler handler) {
    d->verbs.emplace_back(words, std::move(handler));
}

void script_player::set_echo(std::ostream* out) { d->echo = out; }

void script_player::install() {
    if (impl::installed_player != nullptr && impl::installed_player != d.get()) {
        xvt_set_hooks(xvt_hooks{});
        impl::installed_player->installed = false;
        impl::installed_player->timer_context.reset();
    }
    impl::installed_player = d.get();
    impl* p = d.get();
    p->installed = true;
    p->run_over = false;
    p->loop_running = false;
    p->timer_context = std::make_unique<QObject>();
    xvt_hooks hooks;
    hooks.opened = [p](const xvt_modal& info) { p->opened(info); };
    hooks.closed = [p](const xvt_modal& info) { p->closed(info); };
    hooks.run_started = [p](QMainWindow*) { p->run_started(); };
    hooks.run_ended = [p] { p->run_ended(); };
    xvt_set_hooks(hooks);
}

void script_player::uninstall() {
    if (impl::installed_player == d.get()) {
        xvt_set_hooks(xvt_hooks{});
        impl::installed_player = nullptr;
    }
    d->installed = false;
    d->watchdog.reset();
    d->timer_context.reset();
}

bool script_player::passed() const { return !d->failed && d->cursor >= d->steps.size() && d->run_over; }

const std::string& script_player::failure() const { return d->failure; }

void script_player::finish_after_run() { d->finish_after_run(); }

std::string script_player::resolve(const std::string& path) const { return d->resolve(path); }

QPalette xvt_dark_palette() {
    QPalette dark;
    const QColor window(0x2A, 0x2E, 0x32);
    const QColor base(0x1B, 0x1E, 0x20);
    const QColor text(0xEE, 0xEE, 0xEE);
    const QColor disabled(0x7F, 0x84, 0x88);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, off ? disabled : text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, off ? disabled : text);
        dark.setColor(group, QPalette::Button, QColor(0x31, 0x36, 0x3B));
        dark.setColor(group, QPalette::ButtonText, off ? disabled : text);
        dark.setColor(group, QPalette::BrightText, Qt::white);
        dark.setColor(group, QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
        dark.setColor(group, QPalette::Light, QColor(0x40, 0x46, 0x4C));
        dark.setColor(group, QPalette::Midlight, QColor(0x36, 0x3B, 0x40));
        dark.setColor(group, QPalette::Mid, QColor(0x22, 0x25, 0x28));
        dark.setColor(group, QPalette::Dark, QColor(0x18, 0x1A, 0x1C));
        dark.setColor(group, QPalette::Shadow, Qt::black);
        dark.setColor(group, QPalette::ToolTipBase, window);
        dark.setColor(group, QPalette::ToolTipText, text);
        dark.setColor(group, QPalette::PlaceholderText, disabled);
        dark.setColor(group, QPalette::Link, QColor(0x3D, 0xAE, 0xE9));
    }
    return dark;
}
