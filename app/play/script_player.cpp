// The scripted user. It follows the windows that the toolkit announces on a
// stack, and plays the script's steps one at a time from a zero timer, so
// that each step runs inside the innermost event loop: a nested modal dialog
// is served in its own loop, and a dialog below it is acted on only after
// the inner dialog's loop has returned.
#include "app/play/script_player.h"

#include "app/play/script_steps.h"
#include "app/play/script_text.h"
#include "app/play/script_verbs.h"
#include "toolkit/xvt_qt.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using script::step;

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

std::string describe(const xvt_modal& info) { return script::window_name(info.kind, info.rid, xvt_bytes(info.title)); }

// The window a step waits for, named as describe names an open one.
std::string describe_expected(const step& s) {
    const xvt_modal_kind kind = script::verb_of(s).window;
    return script::window_name(kind, s.dialog, kind == xvt_modal_kind::resource_dialog ? std::string() : s.texts[0]);
}

// The step's window is that one: a resource dialog of its id, or a window
// of its kind with the prompt, question or message the step names.
bool matches(const step& s, const xvt_modal& info) {
    const xvt_modal_kind kind = script::verb_of(s).window;
    if (info.kind != kind) return false;
    return kind == xvt_modal_kind::resource_dialog ? info.rid == s.dialog : info.title == xvt_text(s.texts[0]);
}

}  // namespace

struct script_player::impl final : script::play_context {
    static inline impl* installed_player = nullptr;  // only one player follows the toolkit

    std::vector<step> steps;
    std::size_t cursor = 0;
    std::string base_dir = ".";
    std::vector<std::pair<std::string, verb_handler>> program_verbs;  // add_verb's, by their words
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
            if (!script::has_trait(steps[i], script::after_run)) {
                fail_at(steps[i], "not played: the program ended first");
                return;
            }
        }
        // Only checks are left: finish_after_run plays them once destroy is over.
        deferred = true;
        failure = "line " + std::to_string(steps[cursor].line) + ": " + steps[cursor].source +
                  ": not played: the run was not finished";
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
        fail_here("the window " + script::quote_text(modal->windowTitle()) +
                  " appeared, which the script does not expect");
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
        if (script::verb_of(s).where == script::place::in_dialog && s.dialog != 0)
            where += "dialog " + std::to_string(s.dialog) + ": ";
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
        if (script::has_trait(s, script::needs_window)) {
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
            if (script::has_trait(s, script::on_task_window) && awaiting_activation()) return;
            // Past this step before it runs: a nested loop inside it plays on.
            ++cursor;
            if (echo != nullptr) *echo << "line " << s.line << ": " << s.source << std::endl;
            bool yields = script::has_trait(s, script::changes_windows);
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
        const bool needs_window = script::has_trait(s, script::needs_window);
        QWidget* window = needs_window ? open[target].widget.data() : nullptr;
        if (needs_window && window == nullptr) {
            *problem = "the window is gone";
            return false;
        }
        return script::verb_of(s).run(s, window, *this, problem);
    }

    // ---- What the verbs' run functions ask of the player --------------------

    QWidget* top_window() const override {
        for (std::size_t i = open.size(); i > 0; --i)
            if (QWidget* widget = open[i - 1].widget.data()) return widget;
        return nullptr;
    }

    bool play_program_verb(const step& s, std::string* problem) override {
        for (auto& [words, handler] : program_verbs)
            if (words == s.custom) return handler(s.texts, problem);
        *problem = "no handler for this verb";
        return false;
    }

    std::string resolve(const std::string& path) const override {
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
    if (!script::read_file_bytes(path, &text)) {
        if (error != nullptr) *error = "cannot read " + path;
        return false;
    }
    QFileInfo info(xvt_path_text(path));
    return load_text(text, xvt_path_bytes(info.absolutePath()), error);
}

bool script_player::load_text(const std::string& text, const std::string& base_dir, std::string* error) {
    std::vector<std::string> words;
    for (auto& [w, handler] : d->program_verbs) words.push_back(w);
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
    d->program_verbs.emplace_back(words, std::move(handler));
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
