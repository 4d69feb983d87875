#include "platform/profile_store.h"

#include "bytes/ascii_fold.h"

#include <cstring>

namespace {

constexpr size_t npos = std::string::npos;

// Some editors save a UTF-8 file with this mark in front; it would otherwise
// hide the first section header.
const std::string utf8_byte_order_mark = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_fold(a[i]) != ascii_fold(b[i])) return false;
    return true;
}

std::string trimmed(const std::string& s, size_t from, size_t to) {
    while (from < to && is_blank(s[from])) ++from;
    while (to > from && is_blank(s[to - 1])) --to;
    return s.substr(from, to - from);
}

enum class line_kind { other, comment, header, key };

struct parsed_line {
    line_kind kind = line_kind::other;
    std::string name;  // the section of a header, the key of a key line
    std::string raw;   // a key line's value text, blanks at both ends removed
};

parsed_line parse(const std::string& text) {
    parsed_line p;
    size_t start = 0;
    while (start < text.size() && is_blank(text[start])) ++start;
    if (start == text.size()) return p;
    if (text[start] == ';' || text[start] == '#') {
        p.kind = line_kind::comment;
        return p;
    }
    if (text[start] == '[') {
        size_t close = text.find(']', start + 1);
        if (close == npos) return p;
        p.kind = line_kind::header;
        p.name = trimmed(text, start + 1, close);
        return p;
    }
    size_t eq = text.find('=', start);
    if (eq == npos) return p;
    p.kind = line_kind::key;
    p.name = trimmed(text, start, eq);
    p.raw = trimmed(text, eq + 1, text.size());
    return p;
}

bool is_blank_line(const std::string& text) {
    for (char c : text)
        if (!is_blank(c)) return false;
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

profile_text::profile_text(const std::string& bytes) {
    size_t pos = 0;
    if (bytes.compare(0, utf8_byte_order_mark.size(), utf8_byte_order_mark) == 0) {
        byte_order_mark = utf8_byte_order_mark;
        pos = byte_order_mark.size();
    }
    while (pos < bytes.size()) {
        size_t lf = bytes.find('\n', pos);
        line l;
        if (lf == npos) {
            l.text = bytes.substr(pos);
            pos = bytes.size();
        } else {
            l.text = bytes.substr(pos, lf - pos);
            l.end = "\n";
            pos = lf + 1;
        }
        // A CR before the LF, or a lone CR ending the file, belongs to the
        // line end and never to the value of a key.
        if (!l.text.empty() && l.text.back() == '\r') {
            l.text.pop_back();
            l.end = l.end.empty() ? "\r" : "\r\n";
        }
        lines.push_back(std::move(l));
    }
    if (!lines.empty() && !lines.front().end.empty() && lines.front().end.back() == '\n') line_end = lines.front().end;
}

void profile_text::end_last_line() {
    if (lines.empty()) return;
    std::string& end = lines.back().end;
    // A lone CR that ends the file stays, and gets its LF: the line keeps
    // every byte it had, however many CRs stand before that end.
    if (end == "\r")
        end += '\n';
    else if (end.empty())
        end = line_end;
}

size_t profile_text::find_section(const std::string& section) const {
    for (size_t i = 0; i < lines.size(); ++i) {
        parsed_line p = parse(lines[i].text);
        if (p.kind == line_kind::header && same_name(p.name, section)) return i;
    }
    return npos;
}

size_t profile_text::section_end(size_t header) const {
    size_t i = header + 1;
    while (i < lines.size() && parse(lines[i].text).kind != line_kind::header) ++i;
    return i;
}

size_t profile_text::find_key(size_t header, const std::string& key) const {
    size_t end = section_end(header);
    for (size_t i = header + 1; i < end; ++i) {
        parsed_line p = parse(lines[i].text);
        if (p.kind == line_kind::key && same_name(p.name, key)) return i;
    }
    return npos;
}

std::optional<std::string> profile_text::value(const std::string& section, const std::string& key) const {
    size_t header = find_section(section);
    if (header == npos) return std::nullopt;
    size_t k = find_key(header, key);
    if (k == npos) return std::nullopt;
    return profile_decode_value(parse(lines[k].text).raw);
}

std::vector<std::string> profile_text::section_names() const {
    std::vector<std::string> names;
    for (const line& l : lines) {
        parsed_line p = parse(l.text);
        if (p.kind == line_kind::header) names.push_back(p.name);
    }
    return names;
}

std::vector<std::string> profile_text::key_names(const std::string& section) const {
    std::vector<std::string> names;
    size_t header = find_section(section);
    if (header == npos) return names;
    size_t end = section_end(header);
    for (size_t i = header + 1; i < end; ++i) {
        parsed_line p = parse(lines[i].text);
        if (p.kind == line_kind::key) names.push_back(p.name);
    }
    return names;
}

void profile_text::set(const std::string& section, const std::string& key, const std::string& value) {
    set_encoded(section, key, profile_encode_value(value));
}

void profile_text::set_encoded(const std::string& section, const std::string& key, const std::string& encoded) {
    size_t header = find_section(section);
    if (header == npos) {
        end_last_line();
        if (!lines.empty() && !is_blank_line(lines.back().text)) lines.push_back({"", line_end});
        lines.push_back({"[" + section + "]", line_end});
        lines.push_back({key + "=" + encoded, line_end});
        return;
    }
    size_t k = find_key(header, key);
    if (k != npos) {
        // The key keeps the spelling it already has in the file.
        lines[k].text = parse(lines[k].text).name + "=" + encoded;
        return;
    }
    // A new key goes after the section's last non-blank line, so that the
    // blank line that separates it from the next section stays where it is.
    size_t end = section_end(header);
    size_t last = header;
    for (size_t i = header + 1; i < end; ++i)
        if (!is_blank_line(lines[i].text)) last = i;
    if (last + 1 == lines.size()) end_last_line();
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last + 1), line{key + "=" + encoded, line_end});
}

void profile_text::remove_key(const std::string& section, const std::string& key) {
    size_t header = find_section(section);
    if (header == npos) return;
    size_t k = find_key(header, key);
    if (k != npos) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k));
}

void profile_text::remove_section(const std::string& section) {
    size_t header = find_section(section);
    if (header == npos) return;
    size_t end = section_end(header);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header), lines.begin() + static_cast<std::ptrdiff_t>(end));
}

std::string profile_text::bytes() const {
    std::string out = byte_order_mark;
    for (const line& l : lines) {
        out += l.text;
        out += l.end;
    }
    return out;
}

bool profile_section_name_ok(const char* section) {
    if (section == nullptr) return false;
    size_t n = std::strlen(section);
    if (n > 0 && (is_blank(section[0]) || is_blank(section[n - 1]))) return false;
    return std::strpbrk(section, "]\r\n") == nullptr;
}

bool profile_key_name_ok(const char* key) {
    if (key == nullptr) return false;
    size_t n = std::strlen(key);
    if (n == 0 || is_blank(key[0]) || is_blank(key[n - 1])) return false;
    if (key[0] == '[' || key[0] == ';' || key[0] == '#') return false;
    return std::strpbrk(key, "=\r\n") == nullptr;
}

std::string profile_encode_value(const std::string& value, bool escape_high_bytes) {
    auto escaped = [escape_high_bytes](unsigned char b) {
        return b < 0x20 || b == 0x7f || (escape_high_bytes && b >= 0x80);
    };
    bool quote = !value.empty() && (is_blank(value.front()) || is_blank(value.back()) || value.front() == '"');
    for (char c : value)
        if (escaped(static_cast<unsigned char>(c))) quote = true;
    if (!quote) return value;

    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (char c : value) {
        unsigned char b = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (escaped(b)) {
                out += "\\x";
                out += hex[b >> 4];
                out += hex[b & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

std::string profile_decode_value(const std::string& raw) {
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return raw;
    // Anything that is not exactly what the writer makes is taken as it
    // stands, quotes included: a hand-written value never loses a byte.
    std::string out;
    for (size_t i = 1; i + 1 < raw.size(); ++i) {
        char c = raw[i];
        if (c == '"') return raw;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 2 >= raw.size()) return raw;
        char e = raw[++i];
        switch (e) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'x': {
            if (i + 3 >= raw.size()) return raw;
            int hi = hex_digit(raw[i + 1]);
            int lo = hex_digit(raw[i + 2]);
            if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return raw;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default: return raw;
        }
    }
    return out;
}
