// The scripted user's steps, as the parser makes them and the player plays
// them. Internal to the xvt_script library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace script {

struct step {
    int line = 0;
    std::string source;  // the line as written, trimmed
    // The step's verb: its row in the verb table (script_verbs.h), which
    // says how the step is played.
    uint16_t kind = 0;
    int16_t dialog = 0;  // the dialog block's id, or the id a header names
    int control = 0;
    int number = 0;
    bool flag = false;
    bool cancel = false;  // open/save: cancel instead of a path
    std::string path;     // as written, resolved when played
    std::vector<std::string> texts;
    std::string custom;  // a program verb's words
};

// One word of a line: a bare word, or a quoted text with its escapes undone.
struct token {
    std::string text;
    bool quoted = false;
};

// What a verb's parse function made of a line: not its step, its step, or
// its step with arguments that are wrong (the why says how).
enum class parsed { other, step, wrong };

// Parses a whole script; false with "line N: ..." in error. custom_verbs are
// the words of the program's own verbs ("expect profile").
bool parse_script(const std::string& text, const std::vector<std::string>& custom_verbs, std::vector<step>* steps,
                  std::string* error);

}  // namespace script
