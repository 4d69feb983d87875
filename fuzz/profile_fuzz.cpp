// The profile parser on any text. A write of one key changes that key's line
// only: every other line of the file comes out byte for byte (the last one
// may gain its line feed), every other key reads as before, and the key
// reads back as written. Any value survives its quoting.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes/ascii_fold.h"
#include "fuzz/fuzz_check.h"
#include "platform/profile_store.h"

namespace {

// The lines of a text, each with its line end (the last may have none).
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        size_t end = lf == std::string::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// The lines of before stand in after unchanged, but for one stretch where a
// write may replace at most `changed` lines and add at most three (a blank
// line, a header and the key); the last line of before may have gained its
// line end.
bool only_its_own_lines_changed(std::string before, std::string after, size_t changed) {
    // A byte-order mark in front stays in front, and belongs to no line.
    const std::string mark = "\xEF\xBB\xBF";
    if (before.compare(0, mark.size(), mark) == 0) {
        if (after.compare(0, mark.size(), mark) != 0) return false;
        before.erase(0, mark.size());
        after.erase(0, mark.size());
    }
    const std::vector<std::string> old_lines = lines_of(before);
    const std::vector<std::string> new_lines = lines_of(after);
    const size_t n = old_lines.size(), m = new_lines.size();
    auto same = [&](size_t i, size_t j) {
        const std::string& o = old_lines[i];
        const std::string& w = new_lines[j];
        if (o == w) return true;
        return i + 1 == n && o.back() != '\n' && (w == o + "\n" || w == o + "\r\n");
    };
    size_t prefix = 0;
    while (prefix < n && prefix < m && same(prefix, prefix)) ++prefix;
    size_t suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && old_lines[n - 1 - suffix] == new_lines[m - 1 - suffix])
        ++suffix;
    return n - prefix - suffix <= changed && m - prefix - suffix <= 3;
}

struct entry {
    std::string section;
    std::string key;
    std::optional<std::string> value;
};

// The keys of the file with their values, the first 16 of them: each lookup
// walks the file, and more keys find nothing new.
std::vector<entry> every_key(const profile_text& text) {
    std::vector<entry> all;
    for (const std::string& section : text.section_names())
        for (const std::string& key : text.key_names(section)) {
            if (all.size() == 16) return all;
            all.push_back({section, key, text.value(section, key)});
        }
    return all;
}

bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii_fold(a[i]) != ascii_fold(b[i])) return false;
    }
    return true;
}

void check_write(const profile_text& before, const std::vector<entry>& keys, const std::string& section,
                 const std::string& key, const std::string& value) {
    if (!profile_section_name_ok(section.c_str()) || !profile_key_name_ok(key.c_str())) return;
    const bool existed = before.value(section, key).has_value();
    profile_text after = before;
    after.set(section, key, value);
    FUZZ_CHECK(after.value(section, key) == value);
    FUZZ_CHECK(only_its_own_lines_changed(before.bytes(), after.bytes(), existed ? 1 : 0));
    const profile_text reread(after.bytes());
    FUZZ_CHECK(reread.value(section, key) == value);
    for (const entry& e : keys) {
        if (same_name(e.section, section) && same_name(e.key, key)) continue;
        FUZZ_CHECK(reread.value(e.section, e.key) == e.value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const profile_text text(bytes);
    FUZZ_CHECK(text.bytes() == bytes);

    // Any value without a zero byte (the program's values are C strings)
    // reads back as itself.
    const std::string value = bytes.substr(0, bytes.find('\0'));
    FUZZ_CHECK(profile_decode_value(profile_encode_value(value)) == value);

    // The program's own key, new or already there, and a key of the file.
    const std::vector<entry> keys = every_key(text);
    check_write(text, keys, "tavrin", "CardFormat", value.substr(0, 64));
    if (!keys.empty()) check_write(text, keys, keys.front().section, keys.front().key, "changed");
    return 0;
}
