// Reads a script into steps: one step a line, dialog blocks indented under
// their header, texts in double quotes with C escapes.
#include "app/play/script_steps.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace script {
namespace {

struct token {
    std::string text;
    bool quoted = false;
};

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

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
        if (i + 1 >= line.size()) break;
        char e = line[i + 1];
        i += 2;
        switch (e) {
        case 't': out->push_back('\t'); break;
        case 'r': out->push_back('\r'); break;
        case 'n': out->push_back('\n'); break;
        case '0': out->push_back('\0'); break;
        case '\\': out->push_back('\\'); break;
        case '"': out->push_back('"'); break;
        case 'x': {
            int value = 0;
            int digits = 0;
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

bool to_int(const token& t, int* value) {
    if (t.quoted || t.text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(t.text.c_str(), &end, 10);
    if (*end != '\0' || v < -32768 || v > 65535) return false;
    *value = static_cast<int>(v);
    return true;
}

bool to_flag(const token& t, int* value) { return to_int(t, value) && (*value == 0 || *value == 1); }

// White space here is what the tokenizer takes as such (a form feed or a
// vertical tab too, and the CR of a CR LF line end), so that a line that is
// blank to the one is blank to the other and never reaches a step as no
// words at all.
std::string trim(const std::string& s) {
    std::size_t b = 0;
    while (b < s.size() && is_space(s[b])) ++b;
    std::size_t e = s.size();
    while (e > b && is_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The steps inside a dialog block.
bool parse_dialog_step(const std::vector<token>& t, step* s, std::string* why) {
    const std::string& v = t[0].text;
    int n = 0;
    if ((v == "press" || v == "click") && t.size() == 2 && to_int(t[1], &s->control)) {
        s->kind = v == "press" ? verb::press : verb::click;
        return true;
    }
    if (v == "type" && t.size() == 3 && to_int(t[1], &s->control) && t[2].quoted) {
        s->kind = verb::type;
        s->texts = {t[2].text};
        return true;
    }
    if (v == "select" && t.size() == 3 && to_int(t[1], &s->control) && to_int(t[2], &s->number)) {
        s->kind = verb::select;
        return true;
    }
    if (v == "close" && t.size() == 1) {
        s->kind = verb::close;
        return true;
    }
    if (v == "key" && t.size() == 2 && t[1].quoted) {
        s->kind = verb::dialog_key;
        s->texts = {t[1].text};
        return true;
    }
    if (v == "expect" && t.size() >= 3 && to_int(t[1], &s->control)) {
        const std::string& what = t[2].text;
        if (what == "text" && t.size() == 4 && t[3].quoted) {
            s->kind = verb::expect_text;
            s->texts = {t[3].text};
            return true;
        }
        if ((what == "checked" || what == "enabled" || what == "focused") && t.size() == 4 && to_flag(t[3], &n)) {
            s->kind = what == "checked"   ? verb::expect_checked
                      : what == "enabled" ? verb::expect_enabled
                                          : verb::expect_focused;
            s->number = n;
            return true;
        }
        if (what == "items") {
            s->kind = verb::expect_items;
            for (std::size_t i = 3; i < t.size(); ++i) {
                if (!t[i].quoted) break;
                s->texts.push_back(t[i].text);
            }
            if (s->texts.size() == t.size() - 3) return true;
        }
    }
    *why =
        "not a dialog step (press N, click N, type N \"TEXT\", select N K, close, key \"KEYS\", expect N "
        "text|checked|enabled|focused|items ...)";
    return false;
}

bool all_quoted(const std::vector<token>& t, std::size_t from) {
    for (std::size_t i = from; i < t.size(); ++i)
        if (!t[i].quoted) return false;
    return true;
}

// What one of the top-level parsers made of a line: not its step, its
// step, or its step with words that are wrong (why says how).
enum class parsed { other, step, wrong };

// dialog N, command N, menu "MENU" "ITEM" ..., key "KEYS"
parsed parse_window_step(const std::vector<token>& t, step* s, std::string*) {
    const std::string& v = t[0].text;
    int n = 0;
    if (v == "dialog" && t.size() == 2 && to_int(t[1], &n)) {
        s->kind = verb::dialog;
        s->dialog = static_cast<int16_t>(n);
        return parsed::step;
    }
    if (v == "command" && t.size() == 2 && to_int(t[1], &n)) {
        s->kind = verb::command;
        s->number = n;
        return parsed::step;
    }
    if (v == "menu" && t.size() >= 2 && all_quoted(t, 1)) {
        s->kind = verb::menu;
        for (std::size_t i = 1; i < t.size(); ++i) s->texts.push_back(t[i].text);
        return parsed::step;
    }
    if (v == "key" && t.size() == 2 && t[1].quoted) {
        s->kind = verb::key;
        s->texts = {t[1].text};
        return parsed::step;
    }
    return parsed::other;
}

// open|save|folder "PROMPT" PATH|cancel, and save "PROMPT" proposed PATH:
// the dialog proposes PATH, and the user takes it.
parsed parse_file_dialog_step(const std::vector<token>& t, step* s, std::string*) {
    const std::string& v = t[0].text;
    if ((v == "open" || v == "save" || v == "folder") && t.size() == 3 && t[1].quoted) {
        s->kind = v == "open" ? verb::open_file : v == "save" ? verb::save_file : verb::open_folder;
        s->texts = {t[1].text};
        s->cancel = !t[2].quoted && t[2].text == "cancel";
        if (!s->cancel) s->path = t[2].text;
        return parsed::step;
    }
    if (v == "save" && t.size() == 4 && t[1].quoted && !t[2].quoted && t[2].text == "proposed") {
        s->kind = verb::save_file;
        s->texts = {t[1].text};
        s->flag = true;
        s->path = t[3].text;
        return parsed::step;
    }
    return parsed::other;
}

// The answers to the program's questions and messages: confirm, prompt, error.
parsed parse_answer_step(const std::vector<token>& t, step* s, std::string*) {
    const std::string& v = t[0].text;
    if (v == "confirm" && t.size() == 3 && t[1].quoted && (t[2].text == "yes" || t[2].text == "no")) {
        s->kind = verb::confirm;
        s->texts = {t[1].text};
        s->flag = t[2].text == "yes";
        return parsed::step;
    }
    if (v == "prompt" && t.size() >= 3 && t[1].quoted) {
        if (t.size() == 3 && !t[2].quoted && t[2].text == "cancel") {
            s->kind = verb::prompt;
            s->texts = {t[1].text};
            return parsed::step;
        }
        if (t.size() == 4 && t[2].text == "answer" && t[3].quoted) {
            s->kind = verb::prompt;
            s->texts = {t[1].text, t[3].text};
            s->flag = true;
            return parsed::step;
        }
    }
    if (v == "error" && t.size() == 2 && t[1].quoted) {
        s->kind = verb::error;
        s->texts = {t[1].text};
        return parsed::step;
    }
    return parsed::other;
}

// clipboard set|expect "TEXT"
parsed parse_clipboard_step(const std::vector<token>& t, step* s, std::string*) {
    if (t[0].text != "clipboard" || t.size() != 3 || !t[2].quoted || (t[1].text != "set" && t[1].text != "expect"))
        return parsed::other;
    s->kind = t[1].text == "set" ? verb::clipboard_set : verb::clipboard_expect;
    s->texts = {t[2].text};
    return parsed::step;
}

// The bytes of hex digits, which may stand in several words.
parsed hex_bytes(const std::vector<token>& t, std::size_t from, std::string* bytes, std::string* why) {
    std::string hex;
    for (std::size_t i = from; i < t.size(); ++i) hex += t[i].text;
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

// expect file PATH missing|same-as PATH|bytes HEX
parsed parse_expect_file_step(const std::vector<token>& t, step* s, std::string* why) {
    if (t[0].text != "expect" || t.size() < 4 || t[1].text != "file") return parsed::other;
    if (t[3].text == "missing" && t.size() == 4) {
        s->kind = verb::expect_file_missing;
        s->path = t[2].text;
        return parsed::step;
    }
    if (t[3].text == "same-as" && t.size() == 5) {
        s->kind = verb::expect_file_same;
        s->path = t[2].text;
        s->texts = {t[4].text};
        return parsed::step;
    }
    if (t[3].text == "bytes") {
        std::string bytes;
        const parsed got = hex_bytes(t, 4, &bytes, why);
        if (got != parsed::step) return got;
        s->kind = verb::expect_file_bytes;
        s->path = t[2].text;
        s->texts = {bytes};
        return parsed::step;
    }
    return parsed::other;
}

// expect menu "MENU" "ITEM" ... enabled 0|1
parsed parse_expect_menu_step(const std::vector<token>& t, step* s, std::string* why) {
    int n = 0;
    if (t[0].text != "expect" || t.size() < 5 || t[1].text != "menu" || t[t.size() - 2].text != "enabled" ||
        !to_flag(t.back(), &n))
        return parsed::other;
    std::vector<std::string> texts;
    for (std::size_t i = 2; i + 2 < t.size(); ++i) {
        if (!t[i].quoted) {
            *why = "menu texts must be quoted";
            return parsed::wrong;
        }
        texts.push_back(t[i].text);
    }
    s->kind = verb::expect_menu_enabled;
    s->number = n;
    s->texts = std::move(texts);
    return parsed::step;
}

// snapshot FILE.png
parsed parse_snapshot_step(const std::vector<token>& t, step* s, std::string*) {
    if (t[0].text != "snapshot" || t.size() != 2) return parsed::other;
    s->kind = verb::snapshot;
    s->path = t[1].text;
    return parsed::step;
}

// The toolkit's own top-level steps, each kind in a parser of its own.
using top_step_parser = parsed (*)(const std::vector<token>& t, step* s, std::string* why);
constexpr top_step_parser top_step_parsers[] = {
    parse_window_step,      parse_file_dialog_step, parse_answer_step,   parse_clipboard_step,
    parse_expect_file_step, parse_expect_menu_step, parse_snapshot_step,
};

bool parse_top_step(const std::vector<token>& t, step* s, std::string* why) {
    for (top_step_parser parse : top_step_parsers) {
        const parsed got = parse(t, s, why);
        if (got != parsed::other) return got == parsed::step;
    }
    *why = "unknown step";
    return false;
}

// The longest custom verb whose words begin the line.
bool match_custom(const std::vector<token>& t, const std::vector<std::string>& custom_verbs, step* s) {
    std::size_t best_words = 0;
    std::vector<std::string> parts;
    for (const std::string& words : custom_verbs) {
        // The verb's words, split at blanks; a verb is a few short words, so
        // this is done for each line rather than kept.
        parts.clear();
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
        if (parts.empty() || parts.size() > t.size() || parts.size() <= best_words) continue;
        bool match = true;
        for (std::size_t i = 0; i < parts.size() && match; ++i) match = !t[i].quoted && t[i].text == parts[i];
        if (!match) continue;
        best_words = parts.size();
        s->custom = words;
    }
    if (best_words == 0) return false;
    s->kind = verb::custom;
    s->texts.clear();
    for (std::size_t i = best_words; i < t.size(); ++i) s->texts.push_back(t[i].text);
    return true;
}

}  // namespace

bool needs_window(verb kind) {
    switch (kind) {
    case verb::dialog:
    case verb::press:
    case verb::click:
    case verb::type:
    case verb::select:
    case verb::close:
    case verb::expect_text:
    case verb::expect_checked:
    case verb::expect_enabled:
    case verb::expect_items:
    case verb::open_file:
    case verb::save_file:
    case verb::open_folder:
    case verb::confirm:
    case verb::prompt:
    case verb::error:
    case verb::dialog_key:
    case verb::expect_focused: return true;
    default: return false;
    }
}

bool may_change_windows(verb kind) {
    switch (kind) {
    case verb::press:
    case verb::click:
    case verb::close:
    case verb::dialog_key:
    case verb::open_file:
    case verb::save_file:
    case verb::open_folder:
    case verb::confirm:
    case verb::prompt:
    case verb::error:
    case verb::command:
    case verb::menu:
    case verb::key:
    case verb::custom: return true;
    default: return false;
    }
}

bool parse_script(const std::string& text, const std::vector<std::string>& custom_verbs, std::vector<step>* steps,
                  std::string* error) {
    std::istringstream in(text);
    std::string raw;
    int line_number = 0;
    int16_t block = 0;
    bool in_block = false;
    while (std::getline(in, raw)) {
        ++line_number;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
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
            s.dialog = block;
            ok = parse_dialog_step(tokens, &s, &why);
        } else {
            ok = match_custom(tokens, custom_verbs, &s) || parse_top_step(tokens, &s, &why);
            in_block = ok && s.kind == verb::dialog;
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
