// The scripted user's parser on any text. It either gives steps or an error
// that names the line; the same script with CR LF line ends gives the same
// steps, or the same error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/play/play_verbs.h"
#include "app/play/script_steps.h"
#include "fuzz/fuzz_check.h"

namespace {

// The program's own verbs, as tavrin-play adds them.
const std::vector<std::string> program_verbs = program_verb_words();

std::string summary(const std::vector<script::step>& steps) {
    std::string out;
    for (const script::step& s : steps) {
        out += std::to_string(s.line) + '|' + s.source + '|' + std::to_string(static_cast<int>(s.kind)) + '|' +
               std::to_string(s.dialog) + '|' + std::to_string(s.control) + '|' + std::to_string(s.number) + '|' +
               (s.flag ? '1' : '0') + (s.cancel ? '1' : '0') + '|' + s.path + '|' + s.custom;
        for (const std::string& t : s.texts) out += "|" + t;
        out += '\n';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<script::step> steps;
    std::string error;
    const bool parsed = script::parse_script(text, program_verbs, &steps, &error);
    FUZZ_CHECK(parsed == error.empty());
    FUZZ_CHECK(parsed || error.compare(0, 5, "line ") == 0);
    for (const script::step& s : steps) FUZZ_CHECK(!s.source.empty());

    if (text.find('\r') != std::string::npos) return 0;
    std::string windows;
    for (char c : text) {
        if (c == '\n') windows += '\r';
        windows += c;
    }
    std::vector<script::step> windows_steps;
    std::string windows_error;
    const bool windows_parsed = script::parse_script(windows, program_verbs, &windows_steps, &windows_error);
    FUZZ_CHECK(windows_parsed == parsed);
    FUZZ_CHECK(summary(windows_steps) == summary(steps));
    FUZZ_CHECK(windows_error == error);
    return 0;
}
