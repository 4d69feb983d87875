// The scripted user's steps, as the parser makes them and the player plays
// them. Internal to the xvt_script library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace script {

enum class verb {
    // Inside a dialog block (dialog is the block's id).
    dialog,  // the header: that dialog is on top
    press,   // push button `control`
    click,   // check box or radio button `control`
    type,    // text into edit `control`
    select,  // item `number` of list `control`
    close,   // the window frame's close button
    expect_text,
    expect_checked,  // `number` 0 or 1
    expect_enabled,  // `number` 0 or 1
    expect_items,
    dialog_key,      // texts[0]: keys to the dialog's focused control
    expect_focused,  // `number` 0 or 1
    // Answers to the toolkit's own windows.
    open_file,    // texts[0] prompt; path, or cancel
    save_file,    // flag: take the name the dialog proposes, which must be path
    open_folder,  // texts[0] prompt; path, or cancel
    confirm,      // texts[0] question; flag yes
    prompt,       // texts[0] prompt; flag answered, texts[1] answer
    error,        // texts[0] message
    // Top-level actions and checks.
    command,  // `number`
    menu,     // texts: the path of item texts
    key,      // texts[0]
    clipboard_set,
    clipboard_expect,
    expect_file_bytes,    // path, texts[0] the bytes
    expect_file_same,     // path, texts[0] the other path
    expect_file_missing,  // path
    expect_menu_enabled,  // texts: path; `number` 0 or 1
    snapshot,             // path
    custom,               // custom: the verb's words; texts: its arguments
};

struct step {
    int line = 0;
    std::string source;  // the line as written, trimmed
    verb kind = verb::command;
    int16_t dialog = 0;
    int control = 0;
    int number = 0;
    bool flag = false;
    bool cancel = false;  // open/save: cancel instead of a path
    std::string path;     // as written, resolved when played
    std::vector<std::string> texts;
    std::string custom;
};

// True for the steps that wait for a window of their own on top.
bool needs_window(verb kind);
// True for the steps after which a window may have opened or closed.
bool may_change_windows(verb kind);

// Parses a whole script; false with "line N: ..." in error. custom_verbs are
// the words of the program's own verbs ("expect profile").
bool parse_script(const std::string& text, const std::vector<std::string>& custom_verbs, std::vector<step>* steps,
                  std::string* error);

}  // namespace script
