// The parse and run functions that the verb table (script_verbs.h) names,
// one of each a verb, save where verbs share one. Internal to xvt_script:
// the parser and the player reach them only through the table.
#pragma once

#include "app/play/script_verbs.h"

namespace script {

// ---- Parse functions (script_parser.cpp) ------------------------------------

// Inside a dialog block.
parsed parse_control(const std::vector<token>& t, step* s, std::string* why);  // press N, click N
parsed parse_type(const std::vector<token>& t, step* s, std::string* why);
parsed parse_select(const std::vector<token>& t, step* s, std::string* why);
// Only the close row names this one, as its arguments column is empty.
parsed parse_bare(const std::vector<token>& t, step* s, std::string* why);      // the verb alone
// Shared by key in both places and by error, so the resulting step does not tell them apart by its
// text; the row it came from does, through its run function.
parsed parse_one_text(const std::vector<token>& t, step* s, std::string* why);  // VERB "TEXT"
// This and the next four share the single leading word expect, and the parser tries their rows in
// table order. Each has to answer parsed::other to a line with another's keyword: "expect 5
// checked 1" must pass through here to reach parse_expect_checked.
parsed parse_expect_text(const std::vector<token>& t, step* s, std::string* why);
parsed parse_expect_checked(const std::vector<token>& t, step* s, std::string* why);
parsed parse_expect_enabled(const std::vector<token>& t, step* s, std::string* why);
parsed parse_expect_focused(const std::vector<token>& t, step* s, std::string* why);
parsed parse_expect_items(const std::vector<token>& t, step* s, std::string* why);

// At the top level.
parsed parse_dialog(const std::vector<token>& t, step* s, std::string* why);
parsed parse_command(const std::vector<token>& t, step* s, std::string* why);
parsed parse_menu(const std::vector<token>& t, step* s, std::string* why);
parsed parse_file_dialog(const std::vector<token>& t, step* s, std::string* why);  // open, save, folder
// Its row comes after the plain save row, so parse_file_dialog sees a "proposed" line first and
// has to leave it as parsed::other.
parsed parse_save_proposed(const std::vector<token>& t, step* s, std::string* why);
parsed parse_confirm(const std::vector<token>& t, step* s, std::string* why);
parsed parse_prompt_cancel(const std::vector<token>& t, step* s, std::string* why);
// The word after the prompt text, answer or cancel, separates this from parse_prompt_cancel; both
// steps go to run_prompt.
parsed parse_prompt_answer(const std::vector<token>& t, step* s, std::string* why);
// Both clipboard rows take one text, and the row's run function decides whether it is set or
// compared.
parsed parse_clipboard(const std::vector<token>& t, step* s, std::string* why);  // set, expect
// The word after the path picks among the three expect file rows: bytes, same-as or missing.
parsed parse_expect_file_bytes(const std::vector<token>& t, step* s, std::string* why);
parsed parse_expect_file_same(const std::vector<token>& t, step* s, std::string* why);
parsed parse_expect_file_missing(const std::vector<token>& t, step* s, std::string* why);
parsed parse_expect_menu(const std::vector<token>& t, step* s, std::string* why);
parsed parse_snapshot(const std::vector<token>& t, step* s, std::string* why);

// ---- Run functions (script_actions.cpp) -------------------------------------

// Inside a dialog block, on the dialog's controls.
bool run_press(const step& s, QWidget* window, play_context& player, std::string* problem);  // press, click
bool run_type(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_select(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_close(const step& s, QWidget* window, play_context& player, std::string* problem);
// The counterpart of run_key for an indented key line: this one gets the dialog as window, while
// run_key's row has no needs_window and so gets null.
bool run_dialog_key(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_expect_text(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_expect_checked(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_expect_enabled(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_expect_focused(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_expect_items(const step& s, QWidget* window, play_context& player, std::string* problem);

// The toolkit's own windows.
bool run_dialog(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_open_file(const step& s, QWidget* window, play_context& player, std::string* problem);
// Serves both save rows, so a step may carry a path to enter, a cancel, or a path that the
// proposed name must match.
bool run_save_file(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_open_folder(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_confirm(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_prompt(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_error(const step& s, QWidget* window, play_context& player, std::string* problem);

// The task window, the clipboard and the files.
bool run_command(const step& s, QWidget* window, play_context& player, std::string* problem);
// window is null here. The row's changes_windows makes the player turn the event loop before the
// next step, so a dialog the item opens can appear.
bool run_menu(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_key(const step& s, QWidget* window, play_context& player, std::string* problem);
// This and the next four can run after the program has ended, so they must not count on any of its
// windows.
bool run_clipboard_set(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_clipboard_expect(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_expect_file_bytes(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_expect_file_same(const step& s, QWidget* window, play_context& player, std::string* problem);
bool run_expect_file_missing(const step& s, QWidget* window, play_context& player, std::string* problem);
// The row has no after_run trait, so this check fails the run if it is still unplayed when the
// program ends.
bool run_expect_menu(const step& s, QWidget* window, play_context& player, std::string* problem);
// window is null, as the row does not wait for one; the topmost window is what player.top_window()
// gives.
bool run_snapshot(const step& s, QWidget* window, play_context& player, std::string* problem);
// The row has no parse function and empty words; the step carries the program's words in custom,
// and play_context::play_program_verb takes it to the handler.
bool run_program_verb(const step& s, QWidget* window, play_context& player, std::string* problem);

}  // namespace script
