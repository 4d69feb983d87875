// Reads a script into steps: one step a line, dialog blocks indented under
// their header, texts in double quotes with C escapes.
#include "app/play/script_steps.h"

#include "app/play/script_verb_functions.h"
#include "app/play/script_verbs.h"

#include <cctype>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string_view>

namespace script {
namespace {

// The cast matters for bytes above 127, as in UTF-8 text: where char is signed they are negative,
// and std::isspace is undefined for negative values other than EOF.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Gives 0 to 15 for a digit of either case and -1 for anything else, so callers use it both to
// test and to convert: 'b' gives 98 - 97 + 10 = 11.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects *pos on the opening quote. On success *pos stands just past the closing quote; on
// failure it is unchanged, and *out may already hold part of the text.
bool read_quoted(const std::string& line, std::size_t* pos, std::string* out, std::string* error) {
    std::size_t i = *pos + 1;  // past the opening quote
    while (i < line.size()) {
        char c = line[i];
        if (c == '"') {
            *pos = i + 1;
            return true;
        }
        if (c != '\\') {
            out->push_back(c);
            ++i;
            continue;
        }
        // A backslash that ends the line has no letter to read, so it is reported as a missing
        // closing quote.
        if (i + 1 >= line.size()) break;
        char e = line[i + 1];
        // Steps over the backslash and its letter at once, so the \x case below starts at its
        // first digit.
        i += 2;
        switch (e) {
        case 't': out->push_back('\t'); break;
        case 'r': out->push_back('\r'); break;
        case 'n': out->push_back('\n'); break;
        // Takes the single 0 only, not an octal number: \012 gives a zero byte followed by the
        // characters 1 and 2.
        case '0': out->push_back('\0'); break;
        case '\\': out->push_back('\\'); break;
        case '"': out->push_back('"'); break;
        case 'x': {
            int value = 0;
            int digits = 0;
            // Stops after two digits, where C would read on: \x414 gives the byte 0x41 and then a
            // plain 4. One digit is enough if something else follows it.
            while (digits < 2 && i < line.size() && hex_value(line[i]) >= 0) {
                value = value * 16 + hex_value(line[i]);
                ++i;
                ++digits;
            }
            if (digits == 0) {
                *error = "\\x without hex digits";
                return false;
            }
            out->push_back(static_cast<char>(value));
            break;
        }
        default: *error = std::string("unknown escape \\") + e; return false;
        }
    }
    *error = "text without its closing quote";
    return false;
}

// A token ends at white space or, if it began with a quote, at its closing quote, so "a"b makes
// two tokens. A quote inside a bare word is an ordinary character: a"b c" gives a"b and c".
bool tokenize(const std::string& line, std::vector<token>* tokens, std::string* error) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (is_space(line[i])) {
            ++i;
            continue;
        }
        token t;
        if (line[i] == '"') {
            t.quoted = true;
            if (!read_quoted(line, &i, &t.text, error)) return false;
        } else {
            while (i < line.size() && !is_space(line[i])) t.text.push_back(line[i++]);
        }
        tokens->push_back(t);
    }
    return true;
}

// Takes whole decimal numbers from -32768 to 65535, the signed and unsigned 16-bit ranges
// together. *value is written only on success.
bool to_int(const token& t, int* value) {
    if (t.quoted || t.text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(t.text.c_str(), &end, 10);
    // The end check refuses trailing characters, as in 12x. A number too big for long is clamped
    // by strtol to the limit of long, which fails the range check if long is wider than 16 bits,
    // as it must be.
    if (*end != '\0' || v < -32768 || v > 65535) return false;
    *value = static_cast<int>(v);
    return true;
}

// *value is read only after to_int has set it. A number such as 7 is still stored before the
// result comes out false, so callers pass a local variable.
bool to_flag(const token& t, int* value) { return to_int(t, value) && (*value == 0 || *value == 1); }

// White space here is what the tokenizer takes as such (a form feed or a
// vertical tab too, and the CR of a CR LF line end), so that a line that is
// blank to the one is blank to the other and never reaches a step as no
// words at all.
std::string trim(const std::string& s) {
    std::size_t b = 0;
    while (b < s.size() && is_space(s[b])) ++b;
    // The end never moves below b, so a line of nothing but blanks gives an empty string.
    std::size_t e = s.size();
    while (e > b && is_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// True when there is nothing from that index on, so a caller that needs at least one text must
// check the size itself.
bool all_quoted(const std::vector<token>& t, std::size_t from) {
    for (std::size_t i = from; i < t.size(); ++i)
        if (!t[i].quoted) return false;
    return true;
}

// The bytes of hex digits, which may stand in several words.
parsed hex_bytes(const std::vector<token>& t, std::size_t from, std::string* bytes, std::string* why) {
    std::string hex;
    // The words are joined before the digits are paired, so a byte may be split between words: 4 1
    // 42 becomes 4142, the bytes 0x41 and 0x42. No words at all give no bytes and still succeed.
    for (std::size_t i = from; i < t.size(); ++i) hex += t[i].text;
    // An even length also keeps hex[i + 1] in the loop below inside the string.
    if (hex.size() % 2 != 0) {
        *why = "odd number of hex digits";
        return parsed::wrong;
    }
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = hex_value(hex[i]), lo = hex_value(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            *why = "not a hex digit in the bytes";
            return parsed::wrong;
        }
        bytes->push_back(static_cast<char>(hi * 16 + lo));
    }
    return parsed::step;
}

// expect N WHAT 0|1, for the control states checked, enabled and focused.
parsed parse_expect_state(const std::vector<token>& t, const char* what, step* s) {
    // The flag goes through a local, so s->number is set only when the whole line fits. s->control
    // may be set even on a mismatch, which parse_table_step absorbs by handing out a copy.
    int n = 0;
    if (t.size() != 4 || !to_int(t[1], &s->control) || t[2].text != what || !to_flag(t[3], &n)) return parsed::other;
    s->number = n;
    return parsed::step;
}

// The words of a verb, split at blanks.
std::vector<std::string_view> words_of(std::string_view words) {
    // The parts are views into the caller's characters and must not outlive them.
    std::vector<std::string_view> parts;
    for (std::size_t i = 0; i < words.size();) {
        if (is_space(words[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < words.size() && !is_space(words[end])) ++end;
        parts.push_back(words.substr(i, end - i));
        i = end;
    }
    return parts;
}

// The toolkit's own verbs are named by their words, quoted or not, as the
// parser has always taken them.
bool begins_with_words(const std::vector<token>& t, std::string_view words) {
    // Compares only the leading tokens; whatever follows is left for the verb's parse function to
    // judge.
    const std::vector<std::string_view> parts = words_of(words);
    if (parts.size() > t.size()) return false;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (t[i].text != parts[i]) return false;
    return true;
}

// The first verb of the table that stands in that place, begins the line
// and takes its arguments; a verb that takes the line but finds its
// arguments wrong ends the search with its reason.
bool parse_table_step(const std::vector<token>& t, place where, step* s, std::string* why) {
    // Rows may share their words, since parsed::other moves the search on to the next row. The
    // order of the rows therefore decides which verb wins when more than one would accept the
    // line.
    const std::span<const verb_entry> table = verb_table();
    for (std::size_t row = 0; row < table.size(); ++row) {
        const verb_entry& v = table[row];
        if (v.where != where || v.parse == nullptr || !begins_with_words(t, v.words)) continue;
        // Each row fills its own copy, so fields set by a parse function that then returns other
        // reach neither the next row nor the caller's step.
        step candidate = *s;
        const parsed got = v.parse(t, &candidate, why);
        if (got == parsed::other) continue;
        // The reason left in *why tells this apart from finding no row: the callers put in their
        // general message only if it is still empty.
        if (got == parsed::wrong) return false;
        // The kind is the row's index in verb_table(), the same numbering that program_verb_row
        // returns.
        candidate.kind = static_cast<uint16_t>(row);
        *s = std::move(candidate);
        return true;
    }
    return false;
}

// What a dialog block takes, from the table, for the message on a line it
// does not.
std::string dialog_steps_list() {
    std::string list;
    for (const verb_entry& v : verb_table()) {
        if (v.where != place::in_dialog) continue;
        if (!list.empty()) list += ", ";
        list += v.words;
        if (!v.arguments.empty()) list += " " + std::string(v.arguments);
    }
    return list;
}

// *why must be empty on entry, or an old reason would stand in for the message made here.
// parse_script passes a fresh string for each line.
bool parse_dialog_step(const std::vector<token>& t, step* s, std::string* why) {
    if (parse_table_step(t, place::in_dialog, s, why)) return true;
    if (why->empty()) *why = "not a dialog step (" + dialog_steps_list() + ")";
    return false;
}

bool parse_top_step(const std::vector<token>& t, step* s, std::string* why) {
    if (parse_table_step(t, place::top, s, why)) return true;
    if (why->empty()) *why = "unknown step";
    return false;
}

// The row of the program's own verbs.
uint16_t program_verb_row() {
    // All custom verbs share this one row; which of them a step means is told by its custom field.
    const std::span<const verb_entry> table = verb_table();
    for (std::size_t row = 0; row < table.size(); ++row)
        if (table[row].where == place::program) return static_cast<uint16_t>(row);
    return 0;
}

// The longest custom verb whose words begin the line; its words must be
// bare, not quoted.
bool match_custom(const std::vector<token>& t, const std::vector<std::string>& custom_verbs, step* s) {
    // Only a strictly longer match replaces an earlier one, so of two equal verbs the first is
    // kept. With the verbs "open" and "open file", the line open file "a" takes the second and
    // leaves one text, a.
    std::size_t best_words = 0;
    for (const std::string& words : custom_verbs) {
        // A verb is a few short words, so they are split for each line
        // rather than kept.
        const std::vector<std::string_view> parts = words_of(words);
        if (parts.empty() || parts.size() > t.size() || parts.size() <= best_words) continue;
        bool match = true;
        for (std::size_t i = 0; i < parts.size() && match; ++i) match = !t[i].quoted && t[i].text == parts[i];
        if (!match) continue;
        best_words = parts.size();
        s->custom = words;
    }
    // Without a match the step has not been touched, so parse_script can go on to parse_top_step
    // with it.
    if (best_words == 0) return false;
    s->kind = program_verb_row();
    s->texts.clear();
    // The remaining words go to the handler as plain texts; whether they were quoted is no longer
    // known there.
    for (std::size_t i = best_words; i < t.size(); ++i) s->texts.push_back(t[i].text);
    return true;
}

}  // namespace

// ---- Each verb's parse function, named in the verb table -------------------

parsed parse_control(const std::vector<token>& t, step* s, std::string*) {
    return t.size() == 2 && to_int(t[1], &s->control) ? parsed::step : parsed::other;
}

// The text must be quoted even if it is a number, as in 12, or the line is not taken.
parsed parse_type(const std::vector<token>& t, step* s, std::string*) {
    if (t.size() != 3 || !to_int(t[1], &s->control) || !t[2].quoted) return parsed::other;
    s->texts = {t[2].text};
    return parsed::step;
}

parsed parse_select(const std::vector<token>& t, step* s, std::string*) {
    return t.size() == 3 && to_int(t[1], &s->control) && to_int(t[2], &s->number) ? parsed::step : parsed::other;
}

parsed parse_bare(const std::vector<token>& t, step*, std::string*) {
    return t.size() == 1 ? parsed::step : parsed::other;
}

parsed parse_one_text(const std::vector<token>& t, step* s, std::string*) {
    if (t.size() != 2 || !t[1].quoted) return parsed::other;
    // The text goes in first place because the player compares texts[0] with the window's title
    // for windows that are not resource dialogs.
    s->texts = {t[1].text};
    return parsed::step;
}

// The control number stands between the verb's first word and "text", out of reach of the
// leading-word match, so that word is tested here. A mismatch returns other so that a later row
// may try the line.
parsed parse_expect_text(const std::vector<token>& t, step* s, std::string*) {
    if (t.size() != 4 || !to_int(t[1], &s->control) || t[2].text != "text" || !t[3].quoted) return parsed::other;
    s->texts = {t[3].text};
    return parsed::step;
}

// The three state checks differ only in this word, and a parse function has no parameter for it,
// so each has its own wrapper.
parsed parse_expect_checked(const std::vector<token>& t, step* s, std::string*) {
    return parse_expect_state(t, "checked", s);
}

parsed parse_expect_enabled(const std::vector<token>& t, step* s, std::string*) {
    return parse_expect_state(t, "enabled", s);
}

parsed parse_expect_focused(const std::vector<token>& t, step* s, std::string*) {
    return parse_expect_state(t, "focused", s);
}

// Three words are enough: with no texts after "items" the step expects an empty list.
parsed parse_expect_items(const std::vector<token>& t, step* s, std::string*) {
    if (t.size() < 3 || !to_int(t[1], &s->control) || t[2].text != "items" || !all_quoted(t, 3)) return parsed::other;
    // Appends rather than assigns, relying on the step arriving with no texts, as parse_script's
    // new step does.
    for (std::size_t i = 3; i < t.size(); ++i) s->texts.push_back(t[i].text);
    return parsed::step;
}

parsed parse_dialog(const std::vector<token>& t, step* s, std::string*) {
    int n = 0;
    if (t.size() != 2 || !to_int(t[1], &n)) return parsed::other;
    // to_int accepts numbers up to 65535, and those above 32767 wrap to negative ones: 65535 is
    // kept as -1.
    s->dialog = static_cast<int16_t>(n);
    return parsed::step;
}

parsed parse_command(const std::vector<token>& t, step* s, std::string*) {
    return t.size() == 2 && to_int(t[1], &s->number) ? parsed::step : parsed::other;
}

parsed parse_menu(const std::vector<token>& t, step* s, std::string*) {
    // The size check is needed because all_quoted accepts an empty rest.
    if (t.size() < 2 || !all_quoted(t, 1)) return parsed::other;
    for (std::size_t i = 1; i < t.size(); ++i) s->texts.push_back(t[i].text);
    return parsed::step;
}

// open|save|folder "PROMPT" PATH|cancel
parsed parse_file_dialog(const std::vector<token>& t, step* s, std::string*) {
    if (t.size() != 3 || !t[1].quoted) return parsed::other;
    s->texts = {t[1].text};
    // Only the bare word cancels; "cancel" in quotes is taken as a path of that name.
    s->cancel = !t[2].quoted && t[2].text == "cancel";
    if (!s->cancel) s->path = t[2].text;
    return parsed::step;
}

// save "PROMPT" proposed PATH: the dialog proposes PATH, and the user takes it.
parsed parse_save_proposed(const std::vector<token>& t, step* s, std::string*) {
    // The fourth word sets this form apart from parse_file_dialog, which takes exactly three, and
    // the flag marks the path as proposed.
    if (t.size() != 4 || !t[1].quoted || t[2].quoted || t[2].text != "proposed") return parsed::other;
    s->texts = {t[1].text};
    s->flag = true;
    s->path = t[3].text;
    return parsed::step;
}

parsed parse_confirm(const std::vector<token>& t, step* s, std::string*) {
    if (t.size() != 3 || !t[1].quoted || (t[2].text != "yes" && t[2].text != "no")) return parsed::other;
    s->texts = {t[1].text};
    s->flag = t[2].text == "yes";
    return parsed::step;
}

parsed parse_prompt_cancel(const std::vector<token>& t, step* s, std::string*) {
    if (t.size() != 3 || !t[1].quoted || t[2].quoted || t[2].text != "cancel") return parsed::other;
    s->texts = {t[1].text};
    return parsed::step;
}

parsed parse_prompt_answer(const std::vector<token>& t, step* s, std::string*) {
    if (t.size() != 4 || !t[1].quoted || t[2].text != "answer" || !t[3].quoted) return parsed::other;
    // The order counts: the prompt comes first, where the player looks for the window's title, and
    // the answer second.
    s->texts = {t[1].text, t[3].text};
    s->flag = true;
    return parsed::step;
}

// clipboard set|expect "TEXT"
parsed parse_clipboard(const std::vector<token>& t, step* s, std::string*) {
    // t[1] is not examined here, so set and expect must be told apart by the words of the table's
    // rows.
    if (t.size() != 3 || !t[2].quoted) return parsed::other;
    s->texts = {t[2].text};
    return parsed::step;
}

// Once "bytes" is seen the line belongs to this verb, and bad digits end the search with their own
// reason. Nothing after "bytes" means no content. The step is filled only after the digits have
// been read.
parsed parse_expect_file_bytes(const std::vector<token>& t, step* s, std::string* why) {
    if (t.size() < 4 || t[3].text != "bytes") return parsed::other;
    std::string bytes;
    const parsed got = hex_bytes(t, 4, &bytes, why);
    if (got != parsed::step) return got;
    s->path = t[2].text;
    s->texts = {bytes};
    return parsed::step;
}

parsed parse_expect_file_same(const std::vector<token>& t, step* s, std::string*) {
    if (t.size() != 5 || t[3].text != "same-as") return parsed::other;
    s->path = t[2].text;
    s->texts = {t[4].text};
    return parsed::step;
}

parsed parse_expect_file_missing(const std::vector<token>& t, step* s, std::string*) {
    if (t.size() != 4 || t[3].text != "missing") return parsed::other;
    s->path = t[2].text;
    return parsed::step;
}

// expect menu "MENU" "ITEM" ... enabled 0|1
parsed parse_expect_menu(const std::vector<token>& t, step* s, std::string* why) {
    int n = 0;
    // Five words leave room for at least one text. In expect menu "File" "Open" enabled 1 there
    // are six, so the loop reads indexes 2 and 3 and leaves the last two.
    if (t.size() < 5 || t[t.size() - 2].text != "enabled" || !to_flag(t.back(), &n)) return parsed::other;
    std::vector<std::string> texts;
    for (std::size_t i = 2; i + 2 < t.size(); ++i) {
        // The ending has already shown which verb is meant, so a bare word is reported as wrong
        // instead of letting other rows try the line.
        if (!t[i].quoted) {
            *why = "menu texts must be quoted";
            return parsed::wrong;
        }
        texts.push_back(t[i].text);
    }
    s->number = n;
    s->texts = std::move(texts);
    return parsed::step;
}

parsed parse_snapshot(const std::vector<token>& t, step* s, std::string*) {
    if (t.size() != 2) return parsed::other;
    s->path = t[1].text;
    return parsed::step;
}

// Steps are appended as they are read and stay in *steps if a later line fails. load_text
// therefore parses into a local vector and replaces its own steps only on success.
bool parse_script(const std::string& text, const std::vector<std::string>& custom_verbs, std::vector<step>* steps,
                  std::string* error) {
    std::istringstream in(text);
    std::string raw;
    int line_number = 0;
    int16_t block = 0;
    bool in_block = false;
    while (std::getline(in, raw)) {
        // Blank lines and comments are counted too, so the numbers in messages match the script's
        // text.
        ++line_number;
        std::string line = trim(raw);
        // Skipped lines leave the block as it is, so a blank line or an unindented comment may
        // stand between the steps of a dialog.
        if (line.empty() || line[0] == '#') continue;
        // Asks the raw line, since the trimmed one has lost its indent. raw[0] exists because the
        // trimmed line is not empty.
        bool indented = is_space(raw[0]);
        std::vector<token> tokens;
        std::string why;
        if (!tokenize(line, &tokens, &why)) {
            *error = "line " + std::to_string(line_number) + ": " + why;
            return false;
        }
        step s;
        s.line = line_number;
        s.source = line;
        bool ok = false;
        if (indented) {
            if (!in_block) {
                *error = "line " + std::to_string(line_number) + ": an indented step outside a dialog block";
                return false;
            }
            // Set before parsing so that the table's copy carries it; the player later matches it
            // against the id of the open dialog.
            s.dialog = block;
            ok = parse_dialog_step(tokens, &s, &why);
        } else {
            // Custom verbs are tried first and so win over a toolkit verb with the same words.
            // They are tried only here, not on indented lines.
            ok = match_custom(tokens, custom_verbs, &s) || parse_top_step(tokens, &s, &why);
            // Any unindented step that is not a header ends the block. The kind is set only by a
            // successful parse, so ok has to be tested before the trait.
            in_block = ok && has_trait(s, opens_block);
            if (in_block) block = s.dialog;
        }
        if (!ok) {
            *error = "line " + std::to_string(line_number) + ": " + why + ": " + line;
            return false;
        }
        steps->push_back(s);
    }
    return true;
}

}  // namespace script
