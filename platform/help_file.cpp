#include "platform/help_file.h"

#include "bytes/ascii_fold.h"

#include <unistd.h>

#include <string_view>

namespace {

// Finds needle in text from pos, ignoring the case of A to Z.
size_t find_nocase(const std::string& text, std::string_view needle, size_t pos) {
    for (size_t i = pos; i + needle.size() <= text.size(); ++i) {
        size_t j = 0;
        while (j < needle.size() && ascii_fold(text[i + j]) == needle[j]) ++j;
        if (j == needle.size()) return i;
    }
    return std::string::npos;
}

// The number in id="N" of the tag text, or false when it has none.
bool tag_id(const std::string& tag, uint32_t* id) {
    size_t at = find_nocase(tag, "id=", 0);
    if (at == std::string::npos) return false;
    size_t p = at + 3;
    char quote = (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) ? tag[p++] : '\0';
    uint64_t value = 0;
    size_t digits = 0;
    while (p < tag.size() && tag[p] >= '0' && tag[p] <= '9' && digits < 10) {
        value = value * 10 + static_cast<uint64_t>(tag[p++] - '0');
        ++digits;
    }
    if (digits == 0 || value > UINT32_MAX) return false;
    if (quote != '\0' && (p >= tag.size() || tag[p] != quote)) return false;
    *id = static_cast<uint32_t>(value);
    return true;
}

std::string executable_directory() {
    std::string buffer(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return ".";
    buffer.resize(static_cast<size_t>(n));
    size_t slash = buffer.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : buffer.substr(0, slash);
}

// The text without its HTML comments, so that a tag written inside one
// (as the file's own description of its form) is not taken for a topic.
std::string without_comments(const std::string& html) {
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t open = html.find("<!--", pos);
        if (open == std::string::npos) break;
        out.append(html, pos, open - pos);
        size_t close = html.find("-->", open + 4);
        if (close == std::string::npos) return out;
        pos = close + 3;
    }
    out.append(html, pos, std::string::npos);
    return out;
}

}  // namespace

bool parse_help_file(const std::string& html, help_file* out) {
    const std::string text = without_comments(html);
    out->style.clear();
    out->topics.clear();

    size_t style = find_nocase(text, "<style", 0);
    if (style != std::string::npos) {
        size_t end = find_nocase(text, "</style>", style);
        if (end != std::string::npos) out->style = text.substr(style, end + 8 - style);
    }

    size_t pos = 0;
    for (;;) {
        size_t open = find_nocase(text, "<section", pos);
        if (open == std::string::npos) break;
        size_t tag_end = text.find('>', open);
        if (tag_end == std::string::npos) break;
        size_t close = find_nocase(text, "</section>", tag_end);
        if (close == std::string::npos) break;
        uint32_t id = 0;
        if (tag_id(text.substr(open, tag_end - open), &id) && out->topics.count(id) == 0)
            out->topics[id] = text.substr(tag_end + 1, close - tag_end - 1);
        pos = close + 10;
    }
    return !out->topics.empty();
}

std::string help_file_path(const char* name) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (!path.empty() && path[0] == '/') return path;
    // Beside the program in a build folder; in share/tavrin once installed.
    const std::string directory = executable_directory();
    std::string beside = directory + "/" + path;
    if (access(beside.c_str(), F_OK) == 0) return beside;
    std::string installed = directory + "/../share/tavrin/" + path;
    if (access(installed.c_str(), F_OK) == 0) return installed;
    return beside;
}
