/*
 * Builds the sentences of the status line and hands them to the toolkit. Each report composes its
 * text and passes it to show, which keeps the bare text and displays it with the running command's
 * notes added. Those notes live in two counters and a string at file scope, so the line ends up
 * with both whether a note comes before or after the report. STATUS_COMMAND_STARTS has to run
 * before a command's first note, or the notes of the command before it carry over.
 */
#include "common/status_line.h"

#include "bytes/count_text.h"
#include "cards/cardfile.h"
#include "toolkit/xvt.h"

namespace {

// The line as last set, so that a later report of the same command can add
// to it.
std::string& current() {
    static std::string text;
    return text;
}

// What the running command lost on its way in: texts its reads cut, and
// characters its import replaced.
long texts_cut_in_command = 0;
long characters_replaced_in_command = 0;

// Each part brings its own leading "; ", so the result can follow any text; with both counts at
// zero it is empty and adds nothing.
std::string cut_note() {
    std::string note;
    if (texts_cut_in_command > 0) {
        const std::string limit = std::to_string(CARDFILE_MAX_TEXT) + " bytes";
        note += "; " + with_thousands(texts_cut_in_command) +
                (texts_cut_in_command == 1 ? " text was cut to its first " : " texts were cut to their first ") + limit;
    }
    if (characters_replaced_in_command > 0)
        note += "; " + with_thousands(characters_replaced_in_command) +
                (characters_replaced_in_command == 1 ? " character that the code page cannot hold became ?"
                                                     : " characters that the code page cannot hold became ?");
    return note;
}

// What the running command's import changed to fit its cards.
std::string import_note_in_command;

void show(const std::string& text) {
    // Only the bare text is kept: if the notes were stored too, every show(current()) would append
    // them again. That call passes the kept string itself, and assigning it to itself leaves it
    // unchanged.
    current() = text;
    xvt_set_status((text + cut_note() + (import_note_in_command.empty() ? "" : "; " + import_note_in_command)).c_str());
}

// "a", "a and b", "a, b and c"
std::string listed(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        // With three names, i = 1 adds ", " and i = 2, the last, adds " and "; a single name gets
        // neither.
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

// Up to three files by name; more by their number and the first and last,
// so that the line stays readable after a save of hundreds of files.
constexpr size_t most_files_named = 3;

std::string files_text(const std::vector<std::string>& names) {
    // Past this return there are at least four names, so front and back always exist: a, b, c, d
    // gives "4 Cardfiles, a to d".
    if (names.size() <= most_files_named) return listed(names);
    return with_thousands(static_cast<long>(names.size())) + " Cardfiles, " + names.front() + " to " + names.back();
}

}  // namespace

std::string cards_text(long cards) { return count_text(cards, "card", "cards"); }

void STATUS_CARDS_READ(long cards, const std::string& file_name) {
    show(cards_text(cards) + " read from " + file_name);
}

void STATUS_TEXTS_CUT(long texts) {
    if (texts <= 0) return;
    // Adds up, so that a command with several reads shows their total.
    texts_cut_in_command += texts;
    show(current());
}

void STATUS_CHARACTERS_REPLACED(long characters) {
    if (characters <= 0) return;
    characters_replaced_in_command += characters;
    show(current());
}

void STATUS_COMMAND_STARTS() {
    texts_cut_in_command = 0;
    import_note_in_command.clear();
    characters_replaced_in_command = 0;
}

void STATUS_NOTHING_READ(const std::string& file_name) {
    show(file_name.empty() ? "Nothing was read" : "Nothing was read from " + file_name);
}

void STATUS_NOTHING_READ(const std::string& file_name, const std::string& reason) {
    show("Nothing was read from " + file_name + (reason.empty() ? "" : ": " + reason));
}

void STATUS_CARDS_SAVED(long cards, const std::vector<std::string>& file_names, long not_saved) {
    std::string text = cards_text(cards) + " saved in " + files_text(file_names);
    if (not_saved > 0) text += "; " + cards_text(not_saved) + (not_saved == 1 ? " was" : " were") + " not saved";
    show(text);
}

void STATUS_NOTHING_SAVED(const char* reason) {
    std::string text = "Nothing was saved";
    if (reason != nullptr && *reason != '\0') text += std::string(": ") + reason;
    show(text);
}

// With no file written, cards is left out of the line; otherwise the files already saved are named
// before the failure.
void STATUS_SAVE_FAILED(long cards, const std::vector<std::string>& file_names, const std::string& failed_name,
                        const std::string& reason) {
    std::string failure = failed_name + " could not be written";
    if (!reason.empty()) failure += ": " + reason;
    if (file_names.empty())
        show("Nothing was saved: " + failure);
    else
        show(cards_text(cards) + " saved in " + files_text(file_names) + "; " + failure);
}

void STATUS_NO_VIEWER(bool after_save) {
    const std::string note = "no Cardfile viewer could be started";
    if (!after_save || current().empty())
        show("No Cardfile viewer could be started");
    else
        show(current() + "; " + note);
}

void STATUS_VIEWER_STARTED() { show("A Cardfile viewer was started"); }

void STATUS_CARDS_WRITTEN(long cards, const std::string& file_name) {
    show(cards_text(cards) + " written to " + file_name);
}

void STATUS_NOTHING_WRITTEN(const std::string& file_name) {
    show("Nothing was written: " + file_name + " could not be written");
}

void STATUS_CARDS_COPIED(long cards) { show(cards_text(cards) + " copied to the clipboard"); }

void STATUS_NOTHING_COPIED(const char* reason) { show(std::string("Nothing was copied: ") + reason); }

void STATUS_NOTHING_PASTED(const char* reason) { show(std::string("Nothing was pasted: ") + reason); }

void STATUS_IMPORT_NOTE(const std::string& note) {
    // Replaces the earlier note, where the counters add up; an empty note takes it off the line.
    import_note_in_command = note;
    show(current());
}

void STATUS_TEXT(const std::string& text) { show(text); }
