// The verb table. A verb's row says all there is to know about it outside
// its two functions: its words, how a script writes its arguments, where it
// stands, what it waits for and what it may change.
#include "app/play/script_verbs.h"

#include "app/play/script_verb_functions.h"

#include <array>

namespace script {
namespace {

using kind = xvt_modal_kind;

// A step inside a dialog block waits for its dialog on top.
constexpr unsigned in_dialog_window = needs_window;
// A step that acts in a window: what it does may open another or close it.
constexpr unsigned acts_in_window = needs_window | changes_windows;
// A step that the user takes in the task window.
constexpr unsigned task_action = changes_windows | on_task_window;

constexpr std::array verbs = {
    // Inside a dialog block, on the dialog's controls. press and click need
    // the control enabled; close is the window frame's close button; key
    // goes to the focused control; a text is matched with its '&' mark, or
    // as shown when the script writes none.
    verb_entry{"press", "N", place::in_dialog, acts_in_window, kind::resource_dialog, parse_control, run_press},
    verb_entry{"click", "N", place::in_dialog, acts_in_window, kind::resource_dialog, parse_control, run_press},
    verb_entry{"type", "N \"TEXT\"", place::in_dialog, in_dialog_window, kind::resource_dialog, parse_type, run_type},
    verb_entry{"select", "N K", place::in_dialog, in_dialog_window, kind::resource_dialog, parse_select, run_select},
    verb_entry{"close", "", place::in_dialog, acts_in_window, kind::resource_dialog, parse_bare, run_close},
    verb_entry{"key", "\"KEYS\"", place::in_dialog, acts_in_window, kind::resource_dialog, parse_one_text,
               run_dialog_key},
    verb_entry{"expect", "N text \"TEXT\"", place::in_dialog, in_dialog_window, kind::resource_dialog,
               parse_expect_text, run_expect_text},
    verb_entry{"expect", "N checked 0|1", place::in_dialog, in_dialog_window, kind::resource_dialog,
               parse_expect_checked, run_expect_checked},
    verb_entry{"expect", "N enabled 0|1", place::in_dialog, in_dialog_window, kind::resource_dialog,
               parse_expect_enabled, run_expect_enabled},
    verb_entry{"expect", "N focused 0|1", place::in_dialog, in_dialog_window, kind::resource_dialog,
               parse_expect_focused, run_expect_focused},
    verb_entry{"expect", "N items \"A\" \"B\" ...", place::in_dialog, in_dialog_window, kind::resource_dialog,
               parse_expect_items, run_expect_items},

    // The header of a dialog block: that resource dialog is on top. The
    // same header may come again once a dialog opened from it has closed.
    verb_entry{"dialog", "ID", place::top, needs_window | opens_block, kind::resource_dialog, parse_dialog, run_dialog},

    // The task window: a menu command by its id; a menu item by its path of
    // texts ('&' marks included, or none at all: the text as shown), where a
    // greyed-out item fails the step; keys in Qt's portable key text, through
    // Qt's shortcut machinery.
    verb_entry{"command", "ID", place::top, task_action, kind::other, parse_command, run_command},
    verb_entry{"menu", "\"MENU\" \"ITEM\" ...", place::top, task_action, kind::other, parse_menu, run_menu},
    verb_entry{"key", "\"KEYS\"", place::top, task_action, kind::other, parse_one_text, run_key},

    // Answers to the toolkit's own windows, each found by its prompt, its
    // question or its message. The file or folder to open must exist; "save
    // ... proposed PATH" takes the name that the dialog proposes, which must
    // be PATH; confirm answers a question such as the one before a file is
    // replaced ("NAME already exists.\nDo you want to replace it?"); error
    // presses OK on the error box that shows TEXT.
    verb_entry{"open", "\"PROMPT\" PATH|cancel", place::top, acts_in_window, kind::open_file, parse_file_dialog,
               run_open_file},
    verb_entry{"save", "\"PROMPT\" PATH|cancel", place::top, acts_in_window, kind::save_file, parse_file_dialog,
               run_save_file},
    verb_entry{"save", "\"PROMPT\" proposed PATH", place::top, acts_in_window, kind::save_file, parse_save_proposed,
               run_save_file},
    verb_entry{"folder", "\"PROMPT\" PATH|cancel", place::top, acts_in_window, kind::open_folder, parse_file_dialog,
               run_open_folder},
    verb_entry{"confirm", "\"QUESTION\" yes|no", place::top, acts_in_window, kind::question, parse_confirm,
               run_confirm},
    verb_entry{"prompt", "\"PROMPT\" cancel", place::top, acts_in_window, kind::prompt, parse_prompt_cancel,
               run_prompt},
    verb_entry{"prompt", "\"PROMPT\" answer \"TEXT\"", place::top, acts_in_window, kind::prompt, parse_prompt_answer,
               run_prompt},
    verb_entry{"error", "\"TEXT\"", place::top, acts_in_window, kind::error, parse_one_text, run_error},

    // Checks and the clipboard, which may still be played after the program ended.
    verb_entry{"clipboard set", "\"TEXT\"", place::top, after_run, kind::other, parse_clipboard, run_clipboard_set},
    verb_entry{"clipboard expect", "\"TEXT\"", place::top, after_run, kind::other, parse_clipboard,
               run_clipboard_expect},
    verb_entry{"expect file", "PATH bytes HEX...", place::top, after_run, kind::other, parse_expect_file_bytes,
               run_expect_file_bytes},
    verb_entry{"expect file", "PATH same-as PATH", place::top, after_run, kind::other, parse_expect_file_same,
               run_expect_file_same},
    verb_entry{"expect file", "PATH missing", place::top, after_run, kind::other, parse_expect_file_missing,
               run_expect_file_missing},
    verb_entry{"expect menu", "\"MENU\" \"ITEM\" ... enabled 0|1", place::top, 0, kind::other, parse_expect_menu,
               run_expect_menu},
    // Renders the topmost window into a PNG file.
    verb_entry{"snapshot", "FILE.png", place::top, 0, kind::other, parse_snapshot, run_snapshot},

    // The program's own verbs, each matched by its words and played by the
    // handler the program gave; they may act as a user or only check.
    verb_entry{"", "ARGUMENTS ...", place::program, task_action | after_run, kind::other, nullptr, run_program_verb},
};

}  // namespace

std::span<const verb_entry> verb_table() { return verbs; }

const verb_entry& verb_of(const step& s) { return verbs[s.kind]; }

}  // namespace script
