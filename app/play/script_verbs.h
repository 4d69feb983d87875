// The scripted user's one table of verbs. Each row names a verb's words, its
// arguments as a script writes them, where it stands, what it asks of the
// player, the function that reads its line into a step and the one that
// plays that step. The parser and the player both go through this table;
// nothing else lists the verbs.
#pragma once

#include "app/play/script_steps.h"
#include "toolkit/xvt_qt.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace script {

// Where a verb stands in a script.
enum class place : uint8_t {
    top,        // a line of its own
    in_dialog,  // indented under a dialog block's header
    program,    // a top-level verb of the program's own (script_player::add_verb)
};

// What a verb asks of the player, as bits of verb_entry::traits.
enum verb_trait : unsigned {
    // Waits for a window of its own (verb_entry::window) on top.
    needs_window = 1u << 0,
    // A window may open or close while it runs, so the player lets the
    // event loop turn before the next step.
    changes_windows = 1u << 1,
    // A check that is still played once the program has ended, so that a
    // script can check what the program wrote as it ended.
    after_run = 1u << 2,
    // Acts in the task window, which a user works in once it has the focus.
    on_task_window = 1u << 3,
    // The header of a dialog block: the indented lines below are its steps.
    opens_block = 1u << 4,
};

// What a run function may ask of the player that plays it.
class play_context {
public:
    // A script's path against the script's folder.
    virtual std::string resolve(const std::string& path) const = 0;
    // The topmost window that the player follows, if any.
    virtual QWidget* top_window() const = 0;
    // Plays a step of the program's own verbs through its handler.
    virtual bool play_program_verb(const step& s, std::string* problem) = 0;

protected:
    ~play_context() = default;
};

// Reads the words of a line (the verb's own words first) into the step.
using parse_fn = parsed (*)(const std::vector<token>& t, step* s, std::string* why);
// Plays the step; window is the step's own window for the verbs that need
// one, else null. False with the problem, which fails the run.
using run_fn = bool (*)(const step& s, QWidget* window, play_context& player, std::string* problem);

struct verb_entry {
    std::string_view words;      // the verb's leading words: "expect file"
    std::string_view arguments;  // what follows them, as a script writes it
    place where = place::top;
    unsigned traits = 0;  // verb_trait bits
    // For needs_window: the kind of the window, which is the one the step's
    // first text names (its prompt, question or message), or a resource
    // dialog of the step's dialog id.
    xvt_modal_kind window = xvt_modal_kind::other;
    parse_fn parse = nullptr;  // null for the program's verbs, matched by their words
    run_fn run = nullptr;
};

// Every verb, in the order the parser tries them when several share words.
std::span<const verb_entry> verb_table();

// The row of a step's verb.
const verb_entry& verb_of(const step& s);

inline bool has_trait(const step& s, verb_trait trait) { return (verb_of(s).traits & trait) != 0; }

}  // namespace script
