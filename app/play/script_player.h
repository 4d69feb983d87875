// The scripted user: plays a script of what a user sees and does against the
// real dialogs of a program running on the toolkit. Test support, linked by
// the tests and by tavrin-play, never by the program itself.
//
// A script is line by line; blank lines and lines whose first non-blank is
// '#' are skipped. Texts are in double quotes with C escapes (\t \r \n \0
// \\ \" \xN or \xNN) so that any byte can be written; paths are relative to
// the script's folder unless they begin with '/'. Top-level steps:
//   command ID                    send a menu command to the task window
//   menu "MENU" "ITEM" ...        pick a menu item by its path of texts ('&' included,
//                                 or none at all: the text as shown);
//                                 a greyed-out item fails the step
//   key "Shift+Ins"               press keys on the task window (Qt's portable
//                                 key text), through Qt's shortcut machinery
//   open "PROMPT" PATH|cancel     answer the open-file dialog with that title
//                                 (the file must exist)
//   save "PROMPT" PATH|cancel     answer the save-file dialog with that title
//   save "PROMPT" proposed PATH   take the name the save-file dialog proposes,
//                                 which must be PATH
//   folder "PROMPT" PATH|cancel   answer the folder dialog with that title
//   confirm "TEXT" yes|no         answer the toolkit's question, as before a file
//                                 is replaced: "NAME already exists.\nDo you want to replace it?"
//   dialog ID                     a resource dialog on top, then its steps, indented:
//       press N | click N | type N "TEXT" | select N K | close
//       expect N text "TEXT" | expect N checked 0|1 | expect N enabled 0|1
//       expect N items "A" "B" ...
//       key "KEYS" (to the focused control) | expect N focused 0|1
//     (press and click need the control enabled; close is the frame's close
//     button; the same header may come again after a nested dialog closed)
//   prompt "PROMPT" answer "TEXT" | prompt "PROMPT" cancel
//   error "TEXT"                  the error box shows TEXT; OK is pressed
//   clipboard set "TEXT" | clipboard expect "TEXT"
//   expect file PATH bytes HEX... | expect file PATH same-as PATH | expect file PATH missing
//   expect menu "MENU" "ITEM" ... enabled 0|1
//   snapshot FILE.png             render the topmost window
//
// Playing: each step waits for its window to be on top (windows are
// followed as the toolkit announces them; a modeless window may stand above
// the modal one). A modal window the script does not expect, a step whose
// window never comes (the action that could open it has returned), a text
// or state that differs, or steps left when the program ends fail the run:
// the first failure is kept, every open modal window is closed (done()),
// a modeless dialog that a running command polls is closed from its frame,
// and the task window is closed. When every step is played and nothing is
// open, the player closes the task window.
// Programs add their own top-level verbs with add_verb. Every verb has its
// row in one table (script_verbs.cpp), which the parser and the player both
// go through.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class script_player {
public:
    script_player();
    ~script_player();

    // false with a message naming the line when the script does not parse.
    bool load_file(const std::string& path, std::string* error);
    bool load_text(const std::string& text, const std::string& base_dir, std::string* error);

    // A top-level verb of the program's own, matched by its leading words
    // ("expect profile"); the longest match wins, before the built-in verbs.
    // Add verbs before loading the script, which checks every line. The handler gets the remaining arguments, quoted
    // texts already unescaped to bytes, and returns false with a failure text.
    using verb_handler = std::function<bool(const std::vector<std::string>& args, std::string* failure)>;
    void add_verb(const std::string& words, verb_handler handler);

    // Where each step is printed as it is played; none by default.
    void set_echo(std::ostream* out);

    // Hooks into the toolkit. Playing begins once the task window's event
    // loop runs; after the last step the task window is closed. Only one
    // player is installed at a time.
    void install();
    void uninstall();

    // Call once REAL_XVT_SYSTEM has returned: when the program ended with
    // only checks left (clipboard, expect file, the program's own verbs),
    // they are played now, after the program's destroy event, so that a
    // script can check what the program wrote as it ended. Any other step
    // left over has already failed the run.
    void finish_after_run();

    bool passed() const;
    // The first step that did not go as scripted: "line 12: dialog 5010: ...".
    const std::string& failure() const;

    // Resolves a script path against the script's folder.
    std::string resolve(const std::string& path) const;

private:
    struct impl;
    std::unique_ptr<impl> d;
};

class QPalette;
// The palette of a dark desktop theme, for the gallery and the tests that
// play one: dark window and base colours with light text.
QPalette xvt_dark_palette();
