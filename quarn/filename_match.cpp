// FILENAME_WILDCARD_MATCH: a file name against a DOS pattern. Both are split
// like paths of this platform into an eight-character name and an extension of a dot and
// up to three characters; each part is then matched on its own, and only the
// pattern's "*" and "?" are wildcards.
#include <string_view>

#include "bytes/ascii_fold.h"
#include "quarn/quarn_entries.h"

namespace {

constexpr size_t max_name = 8;
constexpr size_t max_extension = 3;

// Views into the argument: the catalogue matches every file of a tree
// against every pattern, so nothing is copied.
struct dos_name {
    std::string_view name;
    std::string_view extension;  // with its dot, or empty
};

bool same_folded(char a, char b) {
    return ascii_fold(static_cast<unsigned char>(a)) == ascii_fold(static_cast<unsigned char>(b));
}

// The split of a name as this platform has it: leading spaces skipped, the
// directory up to the last '/' dropped, the real last dot and up to three
// characters after it as the extension, what precedes it cut to eight
// characters as the name. A name is looked at whole, however long, and
// neither a backslash nor a colon has a meaning here: both are characters of
// a name like any other, so a long name keeps its extension and a name with a
// backslash is not taken apart.
dos_name split(const char* path) {
    while (*path == ' ') ++path;
    std::string_view rest = path;
    size_t slash = rest.find_last_of('/');
    if (slash != std::string_view::npos) rest.remove_prefix(slash + 1);

    dos_name out;
    size_t dot = rest.find_last_of('.');
    if (dot != std::string_view::npos) {
        out.extension = rest.substr(dot, 1 + max_extension);
        rest = rest.substr(0, dot);
    }
    out.name = rest.substr(0, max_name);
    return out;
}

// The part rule. A "?" that meets the end of the name's part matches
// nothing there, as DOS lets R??? find R.
bool part_matches(std::string_view pattern, std::string_view name) {
    size_t p = 0;
    size_t n = 0;
    for (;;) {
        if (p < pattern.size() && pattern[p] == '*') return true;
        if (p == pattern.size()) return n == name.size();
        if (pattern[p] == '?') {
            ++p;
            if (n < name.size()) ++n;
        } else if (n < name.size() && same_folded(pattern[p], name[n])) {
            ++p;
            ++n;
        } else {
            return false;
        }
    }
}

}  // namespace

int16_t FILENAME_WILDCARD_MATCH(const char* pattern, const char* name) {
    if (pattern == nullptr || name == nullptr) return -1;
    dos_name want = split(pattern);
    dos_name file = split(name);
    // Name part, then extension part; both must match.
    if (!part_matches(want.name, file.name)) return -1;
    if (!part_matches(want.extension, file.extension)) return -1;
    return 0;
}
