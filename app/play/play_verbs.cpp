// Verbs of the program's own: its profile and help window, its menu items,
// the card list and the common open and save steps, the files it writes and
// the viewer it starts.
#include "app/play/play_verbs.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QMainWindow>
#include <QStyle>
#include <QWidget>

#include "app/play/cardfile_bytes.h"
#include "app/play/script_player.h"
#include "app/play/script_shortcut.h"
#include "app/play/script_text.h"
#include "app/task_window.h"
#include "cards/card_list.h"
#include "common/open_save_loop.h"
#include "help_window/win_help.h"
#include "platform/profile.h"
#include "platform/profile_store.h"
#include "toolkit/xvt.h"
#include "toolkit/xvt_qt.h"

namespace {

using args_t = std::vector<std::string>;

// What the last "cards load" gave.
struct program_calls {
    int load_result = 0;
    bool load_done = false;
};

// What the verbs share: the player, to resolve the script's paths, and the
// program's calls that a later verb checks.
struct play_state {
    script_player* player = nullptr;
    program_calls calls;
};

bool parse_int(const std::string& text, long* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    *value = std::strtol(text.c_str(), &end, 10);
    return *end == '\0';
}

bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return bool((out << bytes).flush());
}

bool card_pairs(const args_t& args, size_t from, play_cards* cards, std::string* failure) {
    if ((args.size() - from) % 2 != 0) {
        *failure = "needs pairs of title and text";
        return false;
    }
    for (size_t i = from; i + 1 < args.size(); i += 2) cards->emplace_back(args[i], args[i + 1]);
    return true;
}

// "$HOME" in an expected value stands for the user's home directory.
std::string with_home(std::string text) {
    const char* home = std::getenv("HOME");
    for (size_t at = text.find("$HOME"); at != std::string::npos && home != nullptr; at = text.find("$HOME", at))
        text.replace(at, 5, home);
    return text;
}

// A regular file that cannot be opened for reading. Permissions stop an
// ordinary user; the superuser passes them, so for it the name becomes a
// link to one of the kernel's write-only attribute files instead.
bool make_unreadable(const std::string& path) {
    if (!write_file(path, "MGC") || chmod(path.c_str(), 0) != 0) return false;
    auto unreadable = [&path] {
        int fd = open(path.c_str(), O_RDONLY);
        if (fd >= 0) close(fd);
        return fd < 0;
    };
    if (unreadable()) return true;
    for (const char* target : {"/sys/bus/pci/rescan", "/sys/bus/platform/drivers_probe", "/sys/bus/cpu/uevent"}) {
        std::error_code error;
        std::filesystem::remove(path, error);
        std::filesystem::create_symlink(target, path, error);
        if (!error && std::filesystem::is_regular_file(path, error) && unreadable()) return true;
    }
    return false;
}

int16_t select_none(CARD*) { return 0; }

// The argument line that the test viewer recorded: its argument count, then
// each argument on a line of its own.
std::string viewer_record_path() {
    const char* path = std::getenv("TAVRIN_VIEWER_RECORD");
    return path != nullptr ? path : "";
}

bool verb_expect_profile(play_state&, const args_t& args, std::string* failure) {
    if (args.size() != 2) {
        *failure = "needs a key and a value (or absent)";
        return false;
    }
    constexpr char absent[] = "\x01(absent)";
    std::vector<char> value(4096);
    GetProfileString("tavrin", args[0].c_str(), absent, value.data(), int(value.size()));
    std::string found = value.data();
    std::string expected = args[1] == "absent" ? std::string(absent) : with_home(args[1]);
    if (found == expected) return true;
    *failure = "profile key " + args[0] + " is " + (found == absent ? "absent" : script::quote_text(found)) + ", not " +
               (args[1] == "absent" ? "absent" : script::quote_text(expected));
    return false;
}

bool verb_expect_profile_keys(play_state&, const args_t& args, std::string* failure) {
    std::string bytes;
    script::read_file_bytes(profile_directory() + "/win.ini", &bytes);
    std::vector<std::string> keys = profile_text(bytes).key_names("tavrin");
    if (keys == args) return true;
    std::string listed;
    for (const std::string& key : keys) listed += " " + key;
    *failure = "section tavrin holds the keys" + (listed.empty() ? std::string(" (none)") : listed);
    return false;
}

// The profile's bytes as an editor sees them: one of its lines, exactly.
bool verb_expect_profile_line(play_state&, const args_t& args, std::string* failure) {
    if (args.size() != 1) {
        *failure = "needs the text of one line";
        return false;
    }
    std::string bytes;
    script::read_file_bytes(profile_directory() + "/win.ini", &bytes);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lf = bytes.find('\n', start);
        std::string line = bytes.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == args[0]) return true;
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    *failure = "the profile has no line " + script::quote_text(args[0]);
    return false;
}

// A second copy of the program, a process of its own on the same
// profile, plays SCRIPT to its end while this one waits in its menus.
bool verb_another_copy(play_state& state, const args_t& args, std::string* failure) {
    if (args.size() != 1) {
        *failure = "needs the script of the other copy";
        return false;
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string script = state.player->resolve(args[0]);
    std::string profile = config != nullptr ? config : "";
    std::vector<char*> argv = {const_cast<char*>("tavrin-play"), const_cast<char*>("--profile"), profile.data(),
                               script.data(), nullptr};
    pid_t child = 0;
    if (profile.empty() || posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        *failure = "cannot start another copy";
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    *failure = "the other copy did not play " + args[0] + " as scripted";
    return false;
}

// What the task window's status line says.
bool verb_expect_status(play_state&, const args_t& args, std::string* failure) {
    if (args.size() != 1) {
        *failure = "needs the text";
        return false;
    }
    std::string found = xvt_bytes(xvt_status_text());
    if (found == args[0]) return true;
    *failure = "the status line says " + script::quote_text(found);
    return false;
}

// Keys to the help window, as the window system sends them.
bool verb_help_key(play_state&, const args_t& args, std::string* failure) {
    QKeySequence keys(args.size() == 1 ? QString::fromStdString(args[0]) : QString(), QKeySequence::PortableText);
    if (keys.isEmpty()) {
        *failure = "needs a key";
        return false;
    }
    QWidget* help = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "tavrin_help" && widget->isVisible()) help = widget;
    if (help == nullptr) {
        *failure = "the help window is not open";
        return false;
    }
    help->activateWindow();
    QApplication::setActiveWindow(help);
    for (int i = 0; i < keys.count(); ++i) {
        QWidget* target = help->focusWidget() != nullptr ? help->focusWidget() : help;
        send_system_key(target, keys[i].key(), keys[i].keyboardModifiers());
    }
    // A button's mnemonic presses it and lets it go a moment later, as
    // the user sees it; the click comes with the release.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return true;
}

bool verb_expect_help(play_state&, const args_t& args, std::string* failure) {
    uint32_t topic = 0;
    bool open = help_window_topic(&topic);
    if (args.size() == 1 && args[0] == "closed") {
        if (!open) return true;
        *failure = "the help window shows topic " + std::to_string(topic);
        return false;
    }
    long expected = 0;
    if (args.size() != 1 || !parse_int(args[0], &expected)) {
        *failure = "needs a topic number or closed";
        return false;
    }
    if (open && topic == uint32_t(expected)) return true;
    *failure = open ? "the help window shows topic " + std::to_string(topic) : "the help window is not open";
    return false;
}

// The folder that the next file dialog starts in.
bool verb_expect_dialog_folder(play_state& state, const args_t& args, std::string* failure) {
    if (args.size() != 1) {
        *failure = "needs a folder";
        return false;
    }
    FILE_DIR dir;
    GET_DEFAULT_DIR(&dir);
    std::error_code ignored;
    std::string found = std::filesystem::weakly_canonical(dir.path, ignored).string();
    std::string expected =
        std::filesystem::weakly_canonical(state.player->resolve(with_home(args[0])), ignored).string();
    if (found == expected) return true;
    *failure = "the file dialogs start in " + script::quote_text(found) + ", not " + script::quote_text(expected);
    return false;
}

bool verb_cards_add(play_state&, const args_t& args, std::string* failure) {
    play_cards cards;
    if (!card_pairs(args, 0, &cards, failure)) return false;
    for (const auto& [title, text] : cards) ADD_CARD(title.c_str(), text.c_str());
    return true;
}

bool verb_cards_fill(play_state&, const args_t& args, std::string* failure) {
    long count = 0;
    if (args.size() != 1 || !parse_int(args[0], &count) || count < 0) {
        *failure = "needs a number of cards";
        return false;
    }
    // Added last first: each goes in at the head of the list, so that
    // thousands of cards need no walk along it.
    for (long k = count; k >= 1; --k) {
        play_card card = fill_card(int(k));
        ADD_CARD(card.first.c_str(), card.second.c_str());
    }
    return true;
}

bool verb_cards_clear(play_state&, const args_t&, std::string*) {
    CLEAR_CARDS();
    return true;
}

// The common ending of every command: save, then empty the list.
bool verb_cards_save(play_state&, const args_t& args, std::string* failure) {
    if (!args.empty()) {
        *failure = "takes no arguments";
        return false;
    }
    SAVE_CARDS(1);
    return true;
}

bool verb_cards_load(play_state& state, const args_t& args, std::string* failure) {
    long flags = 0;
    if (args.size() != 2 || !parse_int(args[0], &flags)) {
        *failure = "needs the INSERT_CARD flags and the prompt";
        return false;
    }
    state.calls.load_result = LOAD_CARDFILE_DLG(int16_t(flags), args[1].c_str());
    state.calls.load_done = true;
    return true;
}

bool verb_expect_loaded(play_state& state, const args_t& args, std::string* failure) {
    long expected = 0;
    if (args.size() != 1 || !parse_int(args[0], &expected)) {
        *failure = "needs the result";
        return false;
    }
    if (!state.calls.load_done) {
        *failure = "no load has run";
        return false;
    }
    if (state.calls.load_result == expected) return true;
    *failure = "the load gave " + std::to_string(state.calls.load_result);
    return false;
}

bool verb_expect_card_list(play_state&, const args_t& args, std::string* failure) {
    play_cards expected;
    if (!card_pairs(args, 0, &expected, failure)) return false;
    play_cards found;
    for (CARD* card = first_card; card != nullptr; card = card->next)
        found.emplace_back(CARD_TITLE(card), CARD_TEXT(card));
    if (found == expected) return true;
    *failure = "the card list holds " + std::to_string(found.size()) + " cards:";
    for (const auto& [title, text] : found)
        *failure += " " + script::quote_text(title) + " " + script::quote_text(text);
    return false;
}

bool verb_cards_unselect(play_state&, const args_t&, std::string*) {
    MARK_CARDS(select_none);
    return true;
}

// The task window loses the focus to another window and gets it back.
bool verb_activate(play_state&, const args_t&, std::string* failure) {
    QMainWindow* task = xvt_task_widget();
    if (task == nullptr) {
        *failure = "there is no task window";
        return false;
    }
    auto other = std::make_unique<QWidget>();
    other->show();
    other->activateWindow();
    QApplication::processEvents();
    other.reset();
    task->activateWindow();
    QApplication::processEvents();
    return true;
}

// An event straight to the task window's handler, for the events that
// no user action on this platform sends (a quit request).
bool verb_task_event(play_state&, const args_t& args, std::string* failure) {
    long kind = 0, word = 0;
    if (args.size() != 2 || !parse_int(args[0], &kind) || !parse_int(args[1], &word)) {
        *failure = "needs the event's kind and word";
        return false;
    }
    S_EVENT event{int16_t(kind), int16_t(word)};
    TASK_EH(GET_VALUE(0, ATTR_TASK_WINDOW), &event);
    return true;
}

// The user closes the task window from its frame.
bool verb_close_task(play_state&, const args_t&, std::string* failure) {
    QMainWindow* task = xvt_task_widget();
    if (task == nullptr) {
        *failure = "there is no task window";
        return false;
    }
    task->close();
    return true;
}

bool verb_expect_task_open(play_state&, const args_t& args, std::string* failure) {
    long flag = 0;
    if (args.size() != 1 || !parse_int(args[0], &flag)) {
        *failure = "needs 0 or 1";
        return false;
    }
    QMainWindow* task = xvt_task_widget();
    bool open = task != nullptr && task->isVisible();
    if (open == (flag != 0)) return true;
    *failure = open ? "the task window is still open" : "the task window is closed";
    return false;
}

// The desktop's theme: "dark" gives the application a dark palette,
// "light" the style's own.
bool verb_theme(play_state&, const args_t& args, std::string* failure) {
    if (args.size() != 1 || (args[0] != "dark" && args[0] != "light")) {
        *failure = "needs dark or light";
        return false;
    }
    QApplication::setPalette(args[0] == "dark" ? xvt_dark_palette() : QApplication::style()->standardPalette());
    return true;
}

// Every pixel of the task window's client area has the colour RRGGBB.
bool verb_expect_task_color(play_state&, const args_t& args, std::string* failure) {
    QMainWindow* task = xvt_task_widget();
    if (args.size() != 1 || task == nullptr || task->centralWidget() == nullptr) {
        *failure = args.size() != 1 ? "needs a colour RRGGBB" : "there is no task window";
        return false;
    }
    // "window": the theme's window colour, whatever the theme is.
    QRgb expected = args[0] == "window" ? task->palette().color(QPalette::Active, QPalette::Window).rgb()
                                        : QRgb(std::strtoul(args[0].c_str(), nullptr, 16)) | 0xFF000000u;
    QApplication::processEvents();  // a theme's change repaints first
    QImage image = task->centralWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
        *failure = "the client area shows nothing";
        return false;
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != expected) {
                char found[16];
                std::snprintf(found, sizeof found, "%06X", image.pixel(x, y) & 0xFFFFFFu);
                *failure =
                    "the client area has " + std::string(found) + " at " + std::to_string(x) + "," + std::to_string(y);
                return false;
            }
    return true;
}

// The line that the client area shows, after it has painted anew.
bool verb_expect_task_hint(play_state&, const args_t& args, std::string* failure) {
    QMainWindow* task = xvt_task_widget();
    if (args.size() != 1 || task == nullptr || task->centralWidget() == nullptr) {
        *failure = args.size() != 1 ? "needs the text or none" : "there is no task window";
        return false;
    }
    QApplication::processEvents();
    task->centralWidget()->repaint();
    std::string found = xvt_bytes(xvt_task_hint());
    std::string expected = args[0] == "none" ? std::string() : args[0];
    if (found == expected) return true;
    *failure = found.empty() ? "the client area shows no line" : "the client area shows " + script::quote_text(found);
    return false;
}

// The client area takes another colour outside any update, as a part of
// the program could give it; the next update shows what the handler paints.
bool verb_task_background(play_state&, const args_t& args, std::string* failure) {
    WINDOW task = GET_VALUE(0, ATTR_TASK_WINDOW);
    char* end = nullptr;
    unsigned long color = args.size() == 1 ? std::strtoul(args[0].c_str(), &end, 16) : 0;
    if (args.size() != 1 || args[0].empty() || *end != '\0' || color > 0xFFFFFFul) {
        *failure = "needs a colour RRGGBB";
        return false;
    }
    if (task == 0) {
        *failure = "there is no task window";
        return false;
    }
    CLEAR_WINDOW(task, COLOR(color));
    return true;
}

bool verb_expect_task_title(play_state&, const args_t& args, std::string* failure) {
    QMainWindow* task = xvt_task_widget();
    if (args.size() != 1 || task == nullptr) {
        *failure = args.size() != 1 ? "needs the title" : "there is no task window";
        return false;
    }
    std::string found = task->windowTitle().toStdString();
    if (found == args[0]) return true;
    *failure = "the task window's title is " + script::quote_text(found);
    return false;
}

// A toolkit attribute of window 0, as the program set it before the start.
bool verb_expect_attribute(play_state&, const args_t& args, std::string* failure) {
    long attribute = 0, expected = 0;
    if (args.size() != 2 || !parse_int(args[0], &attribute) || !parse_int(args[1], &expected)) {
        *failure = "needs the attribute and its value";
        return false;
    }
    int32_t found = GET_VALUE(0, int32_t(attribute));
    if (found == expected) return true;
    *failure = "attribute " + args[0] + " is " + std::to_string(found);
    return false;
}

bool verb_symlink(play_state& state, const args_t& args, std::string* failure) {
    std::error_code error;
    if (args.size() == 2) {
        std::filesystem::create_symlink(args[1], state.player->resolve(args[0]), error);
        if (!error) return true;
    }
    *failure = args.size() == 2 ? "cannot make the link " + args[0] : "needs a path and its target";
    return false;
}

bool verb_unreadable(play_state& state, const args_t& args, std::string* failure) {
    if (args.size() == 1 && make_unreadable(state.player->resolve(args[0]))) return true;
    *failure = args.size() == 1 ? "cannot make a file that cannot be opened at " + args[0] : "needs a path";
    return false;
}

bool verb_file(play_state& state, const args_t& args, std::string* failure) {
    if (args.size() != 2) {
        *failure = "needs a path and its bytes";
        return false;
    }
    if (write_file(state.player->resolve(args[0]), args[1])) return true;
    *failure = "cannot write " + args[0];
    return false;
}

bool verb_mkdir(play_state& state, const args_t& args, std::string* failure) {
    std::error_code error;
    if (args.size() == 1 && (std::filesystem::create_directories(state.player->resolve(args[0]), error), !error))
        return true;
    *failure = args.size() == 1 ? "cannot make " + args[0] : "needs a path";
    return false;
}

bool verb_cardfile(play_state& state, const args_t& args, std::string* failure) {
    play_cards cards;
    if (args.empty() || !card_pairs(args, 1, &cards, failure)) {
        *failure = "needs a path and pairs of title and text";
        return false;
    }
    if (write_file(state.player->resolve(args[0]), cardfile_bytes(cards))) return true;
    *failure = "cannot write " + args[0];
    return false;
}

bool verb_expect_cards(play_state& state, const args_t& args, std::string* failure) {
    play_cards cards;
    if (args.empty() || !card_pairs(args, 1, &cards, failure)) {
        *failure = "needs a path and pairs of title and text";
        return false;
    }
    return script::file_holds(state.player->resolve(args[0]), cardfile_bytes(cards), failure);
}

bool verb_expect_cardfile(play_state& state, const args_t& args, std::string* failure) {
    long from = 0, to = 0;
    if (args.size() != 4 || args[1] != "fill" || !parse_int(args[2], &from) || !parse_int(args[3], &to)) {
        *failure = "needs a path, then fill FIRST LAST";
        return false;
    }
    play_cards cards;
    for (long k = from; k <= to; ++k) cards.push_back(fill_card(int(k)));
    return script::file_holds(state.player->resolve(args[0]), cardfile_bytes(cards), failure);
}

// The test viewer runs apart from the program: give it a moment to
// write what it was started with.
bool verb_expect_viewer(play_state& state, const args_t& args, std::string* failure) {
    std::string record = viewer_record_path();
    if (record.empty()) {
        *failure = "TAVRIN_VIEWER_RECORD names no file";
        return false;
    }
    bool none = args.size() == 1 && args[0] == "none";
    auto wait = none ? std::chrono::milliseconds(500) : std::chrono::milliseconds(10000);
    auto deadline = std::chrono::steady_clock::now() + wait;
    std::string found;
    while (!script::read_file_bytes(record, &found) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (none) {
        if (!std::filesystem::exists(record)) return true;
        *failure = "the viewer was started: " + script::quote_text(found);
        return false;
    }
    // "file PATH": the one argument is the full path of that file.
    args_t wanted = args;
    if (args.size() == 2 && args[0] == "file")
        wanted = {std::filesystem::weakly_canonical(state.player->resolve(args[1])).string()};
    std::string expected = std::to_string(wanted.size()) + "\n";
    for (const std::string& arg : wanted) expected += arg + "\n";
    std::filesystem::remove(record);
    if (found == expected) return true;
    *failure =
        found.empty() ? "the viewer was not started" : "the viewer was started with " + script::quote_text(found);
    return false;
}

// A verb of the program's own: its words, its arguments as a script writes
// them, and what it does, with what the verbs share.
struct program_verb {
    const char* words;
    const char* arguments;
    bool (*run)(play_state& state, const args_t& args, std::string* failure);
};

constexpr program_verb program_verbs[] = {
    // The profile as the program left it, and a second copy of the program on the same profile.
    {"expect profile", "KEY \"VALUE\"|absent", verb_expect_profile},
    {"expect profile-keys", "K1 K2 ...", verb_expect_profile_keys},
    {"expect profile-line", "\"LINE\"", verb_expect_profile_line},
    {"another-copy", "SCRIPT", verb_another_copy},

    // What the status line, the help window and the next file dialog show.
    {"expect status", "\"TEXT\"", verb_expect_status},
    {"help-key", "\"KEYS\"", verb_help_key},
    {"expect help", "N|closed", verb_expect_help},
    {"expect dialog-folder", "PATH", verb_expect_dialog_folder},

    // The card list and the common open and save steps on it.
    {"cards add", "\"TITLE\" \"TEXT\" ...", verb_cards_add},
    {"cards fill", "N", verb_cards_fill},
    {"cards clear", "", verb_cards_clear},
    {"cards save", "", verb_cards_save},
    {"cards load", "FLAGS \"PROMPT\"", verb_cards_load},
    {"expect loaded", "N", verb_expect_loaded},
    {"expect card-list", "\"TITLE\" \"TEXT\" ...", verb_expect_card_list},
    {"cards unselect", "", verb_cards_unselect},

    // The task window: its focus, events, theme, colours, hint, title and attributes.
    {"activate", "", verb_activate},
    {"task-event", "KIND WORD", verb_task_event},
    {"close-task", "", verb_close_task},
    {"expect task-open", "0|1", verb_expect_task_open},
    {"theme", "dark|light", verb_theme},
    {"expect task-color", "RRGGBB|window", verb_expect_task_color},
    {"expect task-hint", "\"TEXT\"|none", verb_expect_task_hint},
    {"task-background", "RRGGBB", verb_task_background},
    {"expect task-title", "\"TITLE\"", verb_expect_task_title},
    {"expect attribute", "ID VALUE", verb_expect_attribute},

    // Files prepared before a step and the bytes of the files written.
    {"symlink", "PATH TARGET", verb_symlink},
    {"unreadable", "PATH", verb_unreadable},
    {"file", "PATH \"BYTES\"", verb_file},
    {"mkdir", "PATH", verb_mkdir},
    {"cardfile", "PATH \"TITLE\" \"TEXT\" ...", verb_cardfile},
    {"expect cards", "PATH \"TITLE\" \"TEXT\" ...", verb_expect_cards},
    {"expect cardfile", "PATH fill FIRST LAST", verb_expect_cardfile},

    // How the test viewer was started.
    {"expect viewer", "\"ARG\" ...|file PATH|none", verb_expect_viewer},
};

}  // namespace

void add_program_verbs(script_player* player) {
    const auto state = std::make_shared<play_state>(play_state{player, {}});
    for (const program_verb& verb : program_verbs)
        player->add_verb(verb.words, [state, run = verb.run](const args_t& args, std::string* failure) {
            return run(*state, args, failure);
        });
}

std::vector<std::string> program_verb_words() {
    std::vector<std::string> words;
    for (const program_verb& verb : program_verbs) words.emplace_back(verb.words);
    return words;
}
