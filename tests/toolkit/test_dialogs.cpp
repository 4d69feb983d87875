/*
 * Builds the dialogs, menus and keys that the toolkit tests share, and runs a task window with or
 * without a script. Registration ties the resource ids to setup functions and tables, and has to
 * come before a window or dialog uses them. The handlers append a line of source, event type and
 * word to one shared log before they act, and tests check that log for content and order. The task
 * handler passes commands on to functions that a test puts in a shared map. Nothing here empties
 * the log, the map or the refusal flag between runs, so a test has to reset what it relies on.
 */
#include "test_dialogs.h"

#include "app/play/script_player.h"
#include "toolkit/xvt_buttons.h"
#include "toolkit/xvt_resources.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace test_ui {

std::vector<std::string> events;
bool refuse_close = false;
std::map<int, std::function<void(WINDOW)>> commands;

namespace {

// Stores the id as a property on the widget and hands ownership to the dialog through its layout.
// The dialog must already have a layout. Returning the widget's own type lets callers chain a
// setter.
template <typename W>
W* add(QDialog* dialog, int id, W* widget) {
    widget->setProperty("ctlId", id);
    dialog->layout()->addWidget(widget);
    return widget;
}

void setup_main(QDialog* dialog) {
    dialog->setWindowTitle("Main Test");
    // Constructing the layout with the dialog as parent installs it there. Without it, the first
    // add would call through a null layout.
    new QVBoxLayout(dialog);
    add(dialog, 10, new QLineEdit);
    add(dialog, 12, new QLineEdit)->setProperty("xvtPath", true);
    add(dialog, 11, new XvtCheckBox("Check"));
    add(dialog, 20, new XvtRadioButton)->setText("One");
    add(dialog, 21, new XvtRadioButton)->setText("Two");
    add(dialog, 22, new XvtRadioButton)->setText("Three");
    add(dialog, 30, new QListWidget);
    add(dialog, 2, new QPushButton("OK"));
    add(dialog, 3, new QPushButton("Cancel"));
    add(dialog, 4, new QPushButton("Nested"));
}

void setup_nested(QDialog* dialog) {
    dialog->setWindowTitle("Nested Test");
    new QVBoxLayout(dialog);
    add(dialog, 50, new QLabel("Inside"));
    add(dialog, 2, new QPushButton("OK"));
}

int32_t nested_eh(WINDOW win, S_EVENT* ep) {
    events.push_back("200 " + std::to_string(ep->type) + " " + std::to_string(ep->word));
    if ((ep->type == E_CONTROL && ep->word == 2) || ep->type == E_CLOSE) CLOSE_WINDOW(win);
    return 0;
}

const XVT_MENU_ITEM file_items[] = {
    {1, "&Open Main", nullptr},
    {XVT_MENU_SEPARATOR, nullptr, nullptr},
    {8, "E&xit", nullptr},
    {0, nullptr, nullptr},
};
// Id 0 alone does not mean the end of a table: "&More" has it too, with a text and a submenu. The
// closing entry has a null text as well.
const XVT_MENU_ITEM sub_items[] = {{21, "&Deep", nullptr}, {0, nullptr, nullptr}};
const XVT_MENU_ITEM edit_items[] = {{20, "&Greyed", nullptr}, {0, "&More", sub_items}, {0, nullptr, nullptr}};
const XVT_MENU_ITEM menus[] = {
    {0, "&File", file_items}, {XVT_MENU_SEPARATOR, nullptr, nullptr}, {0, "&Edit", edit_items}, {0, nullptr, nullptr}};
// Ids 20 and 1 are also menu items, so a key and a menu pick give the same command. Id 30 is in no
// menu and comes only from its key.
const XVT_ACCEL keys[] = {{"Ctrl+G", 20}, {"Shift+Ins", 30}, {"Ctrl+O", 1}, {nullptr, 0}};

}  // namespace

void register_all() {
    xvt_register_dialog(main_dialog, setup_main);
    xvt_register_dialog(nested_dialog, setup_nested);
    xvt_register_menubar(menu_bar, menus);
    xvt_register_accelerators(accelerators, keys);
}

int32_t main_dialog_eh(WINDOW win, S_EVENT* ep) {
    events.push_back("100 " + std::to_string(ep->type) + " " + std::to_string(ep->word));
    if (ep->type == E_CLOSE && !refuse_close) CLOSE_WINDOW(win);
    if (ep->type != E_CONTROL) return 0;
    switch (ep->word) {
    case 2:
    case 3: CLOSE_WINDOW(win); break;
    case 4:
        CREATE_RES_DIALOG(WD_MODAL, nested_dialog, -1, nested_eh, 0);
        // Logged once the modal call has returned, so the nested dialog's events stand before this
        // line.
        events.push_back("200 returned");
        break;
    case 11: {
        WINDOW box = GET_CTL_WINDOW(win, 11);
        WIN_CHECK_BOX(box, !GET_CHECKED_STATE(box));
        break;
    }
    case 20:
    case 21:
    case 22: {
        WINDOW group[3] = {GET_CTL_WINDOW(win, 20), GET_CTL_WINDOW(win, 21), GET_CTL_WINDOW(win, 22)};
        WIN_CHECK_RADIO_BUTTON(GET_CTL_WINDOW(win, ep->word), group, 3);
        break;
    }
    default: break;
    }
    return 0;
}

int32_t task_eh(WINDOW win, S_EVENT* ep) {
    events.push_back("task " + std::to_string(ep->type) + " " + std::to_string(ep->word));
    if (ep->type == E_CLOSE) CLOSE_WINDOW(win);
    if (ep->type == E_COMMAND) {
        // Looks the id up without inserting it. Indexing the map would add an empty function for
        // an unknown id, and calling that throws.
        auto found = commands.find(ep->word);
        if (found != commands.end()) found->second(win);
    }
    return 0;
}

void run_task_window(EVENT_HANDLER handler) {
    static char name[] = "Toolkit Test";
    XVT_CONFIG config{menu_bar, 0, name, name, name};
    REAL_XVT_SYSTEM(&config, handler, 0, 0, nullptr);
}

bool run_script(const std::string& script, std::string* failure, const std::string& base_dir) {
    register_all();
    script_player player;
    std::string error;
    // A script that does not parse fails here, before any window opens, and its message starts
    // with "parse: ".
    if (!player.load_text(script, base_dir, &error)) {
        *failure = "parse: " + error;
        return false;
    }
    // The player has to be in place before the run, because the next call returns only after the
    // task window has ended. The verdict is read last.
    player.install();
    run_task_window();
    player.finish_after_run();
    player.uninstall();
    *failure = player.failure();
    return player.passed();
}

bool contains(const std::string& event) { return index_of(event) >= 0; }

// Gives the first match, so comparing two indexes compares first occurrences even when an event
// was logged again later.
int index_of(const std::string& event) {
    auto found = std::find(events.begin(), events.end(), event);
    return found == events.end() ? -1 : static_cast<int>(found - events.begin());
}

}  // namespace test_ui
