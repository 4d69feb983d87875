// The scripted user: plays a script of what a user sees and does against the
// real dialogs of a program running on the toolkit. Test support, linked by
// the tests and by tavrin-play, never by the program itself.
//
// A script is line by line; '#' starts a comment line. Texts are in double
// quotes with C escapes (\t \r \n \\ \" \xNN) so that any byte can be written;
// paths are relative to the script's folder. Top-level steps:
//   command ID                    send a menu command to the task window
//   menu "MENU" "ITEM" ...        pick a menu item by its path of texts
//   key "Shift+Ins"               press an accelerator of the task window
//   open "PROMPT" PATH|cancel     answer the open-file dialog with that title
//   save "PROMPT" PATH|cancel     answer the save-file dialog with that title
//   confirm "TEXT" yes|no         answer the toolkit's question (replace a file)
//   dialog ID                     a resource dialog, then its steps, indented:
//       press N | click N | type N "TEXT" | select N K | close
//       expect N text "TEXT" | expect N checked 0|1 | expect N enabled 0|1
//       expect N items "A" "B" ...
//   prompt "PROMPT" answer "TEXT" | prompt "PROMPT" cancel
//   error "TEXT"                  the error box shows TEXT; OK is pressed
//   clipboard set "TEXT" | clipboard expect "TEXT"
//   expect file PATH bytes HEX | expect file PATH same-as PATH | expect file PATH missing
//   snapshot FILE.png             render the active window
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
    // ("expect profile"). The handler gets the remaining arguments, quoted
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

    bool passed() const;
    // The first step that did not go as scripted: "line 12: dialog 5010: ...".
    const std::string& failure() const;

    // Resolves a script path against the script's folder.
    std::string resolve(const std::string& path) const;

private:
    struct impl;
    std::unique_ptr<impl> d;
};
