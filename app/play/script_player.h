// The scripted user: plays a script of what a user sees and does against the
// real dialogs of a program running on the toolkit. Test support, linked by
// the tests and by tavrin-play, never by the program itself.
//
// A script is line by line; blank lines and lines whose first non-blank is
// '#' are skipped. Texts are in double quotes with C escapes (\t \r \n \0
// \\ \" \xN or \xNN) so that any byte can be written; paths are relative to
// the script's folder unless they begin with '/'. Each step is a verb and
// its arguments; the verbs, what they take and what they do are the rows
// of one table (script_verbs.cpp), which the parser and the player both go
// through, and which the README lists. A dialog block is a "dialog ID" line
// with its steps indented under it.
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
// Programs add their own top-level verbs with add_verb.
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
