/*
 * Parses JSON text into a tree of json_value and writes strings in JSON form. The parser goes down
 * recursively from value to array or object and back, with at_ as the one shared position: each
 * method starts at its first character and leaves at_ behind what it consumed. A false return is
 * passed straight up to json_parse, which then asks the parser for the message and the line where
 * it stopped.
 */
#include "convert/json_value.h"

#include <cmath>
#include <cstdlib>

#include "bytes/utf8.h"

// Searches in order of appearance, so the first of several members with the same name counts. A
// value without members gives null, which lets callers ask before they test the type.
const json_value* json_value::get(std::string_view name) const {
    for (const auto& [key, value] : members)
        if (key == name) return &value;
    return nullptr;
}

namespace {

class parser {
public:
    explicit parser(std::string_view text) : s_(text) {}

    bool document(json_value* v) {
        if (!value(v, 0)) return false;
        blanks();
        return at_ == s_.size() || fail("text after the end of the document");
    }
    std::string error() const {
        size_t line = 1;
        for (size_t i = 0; i < at_ && i < s_.size(); ++i) line += s_[i] == '\n';
        return "line " + std::to_string(line) + ": " + error_;
    }

private:
    // Returns false so that callers can fail in one statement, and keeps the first reason if it is
    // called again.
    bool fail(const char* why) {
        if (error_.empty()) error_ = why;
        return false;
    }
    void blanks() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
    }
    // Looks no further than the word itself. In "truex" the x is left for the caller, which finds
    // it where a separator or the end should be.
    bool literal(std::string_view word) {
        if (s_.substr(at_, word.size()) != word) return fail("unknown word");
        at_ += word.size();
        return true;
    }
    // The depth starts at 0 and grows by one with each array or object. The limit bounds the
    // recursion, which deeply nested input could otherwise drive until the stack runs out.
    bool value(json_value* v, int depth) {
        if (depth > JSON_MAX_DEPTH) return fail("nested too deeply");
        blanks();
        if (at_ >= s_.size()) return fail("unexpected end");
        const char c = s_[at_];
        if (c == '{') return object(v, depth);
        if (c == '[') return array(v, depth);
        if (c == '"') {
            v->kind = json_value::type::string;
            return string(&v->string);
        }
        if (c == 't' || c == 'f') {
            v->kind = json_value::type::boolean;
            v->boolean = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            v->kind = json_value::type::null;
            return literal("null");
        }
        return number(v);
    }
    // Gathers characters that can occur in a number and leaves the judgement to strtod, which has
    // to use up all of them: "1-2" stops at the minus and is malformed. The copy is needed because
    // strtod wants a terminating zero, which a string_view does not promise. A number too large
    // for a double, such as 1e999, becomes infinite and is refused.
    bool number(json_value* v) {
        const size_t start = at_;
        if (at_ < s_.size() && s_[at_] == '-') ++at_;
        while (at_ < s_.size() && ((s_[at_] >= '0' && s_[at_] <= '9') || s_[at_] == '.' || s_[at_] == 'e' ||
                                   s_[at_] == 'E' || s_[at_] == '+' || s_[at_] == '-'))
            ++at_;
        // Any character that starts no other value ends up here too, with nothing gathered.
        if (at_ == start || at_ - start > 40) return fail("expected a value");
        const std::string text(s_.substr(start, at_ - start));
        char* end = nullptr;
        v->number = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size() || !std::isfinite(v->number)) return fail("malformed number");
        v->kind = json_value::type::number;
        return true;
    }
    // Each digit shifts the earlier ones up by four bits: 20AC goes through 2, 20 and 20A to 20AC.
    bool hex4(uint32_t* u) {
        if (at_ + 4 > s_.size()) return fail("short \\u escape");
        *u = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[at_++];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0) return fail("malformed \\u escape");
            *u = *u << 4 | uint32_t(d);
        }
        return true;
    }
    bool string(std::string* out) {
        ++at_;  // the opening quote
        out->clear();
        while (at_ < s_.size()) {
            const char c = s_[at_];
            if (c == '"') {
                ++at_;
                // Raw bytes were copied one at a time, so whether they form valid UTF-8 can only
                // be judged on the whole string.
                if (!utf8_is_valid(*out)) return fail("string is not UTF-8");
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in a string");
            if (c != '\\') {
                out->push_back(c);
                ++at_;
                continue;
            }
            // A backslash as the last character leaves the loop and is reported as an unterminated
            // string.
            if (++at_ >= s_.size()) break;
            const char e = s_[at_++];
            switch (e) {
            case '"':
            case '\\':
            case '/': out->push_back(e); break;
            case 'b': out->push_back('\b'); break;
            case 'f': out->push_back('\f'); break;
            case 'n': out->push_back('\n'); break;
            case 'r': out->push_back('\r'); break;
            case 't': out->push_back('\t'); break;
            case 'u': {
                uint32_t u = 0;
                if (!hex4(&u)) return false;
                // Characters above FFFF come as two escapes. For D83D and DE00 the sum is 10000 +
                // (3D << 10) + 200 = 1F600, all in hex. A first half without a second escape falls
                // through to the error below.
                if (u >= 0xD800 && u <= 0xDBFF && s_.substr(at_, 2) == "\\u") {
                    at_ += 2;
                    uint32_t low = 0;
                    if (!hex4(&low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) return fail("unpaired surrogate");
                    u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                } else if (u >= 0xD800 && u <= 0xDFFF) {
                    return fail("unpaired surrogate");
                }
                utf8_append(*out, u);
                break;
            }
            default: return fail("unknown escape");
            }
        }
        return fail("unterminated string");
    }
    bool array(json_value* v, int depth) {
        v->kind = json_value::type::array;
        ++at_;
        blanks();
        if (at_ < s_.size() && s_[at_] == ']') return ++at_, true;
        for (;;) {
            // The element is added first and parsed in place. Nested calls add only to the
            // element's own lists, so the pointer to it stays valid.
            v->items.emplace_back();
            if (!value(&v->items.back(), depth + 1)) return false;
            blanks();
            if (at_ < s_.size() && s_[at_] == ',') {
                // After a comma another element must follow, so "[1,]" fails at the bracket with
                // "expected a value".
                ++at_;
                continue;
            }
            if (at_ < s_.size() && s_[at_] == ']') return ++at_, true;
            return fail("expected ',' or ']'");
        }
    }
    bool object(json_value* v, int depth) {
        v->kind = json_value::type::object;
        ++at_;
        blanks();
        if (at_ < s_.size() && s_[at_] == '}') return ++at_, true;
        for (;;) {
            blanks();
            if (at_ >= s_.size() || s_[at_] != '"') return fail("expected a member name");
            std::string key;
            if (!string(&key)) return false;
            blanks();
            if (at_ >= s_.size() || s_[at_] != ':') return fail("expected ':'");
            ++at_;
            // A repeated name is kept as a further member and not refused; get then finds the
            // first.
            v->members.push_back(json_member{std::move(key), json_value()});
            if (!value(&v->members.back().value, depth + 1)) return false;
            blanks();
            if (at_ < s_.size() && s_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < s_.size() && s_[at_] == '}') return ++at_, true;
            return fail("expected ',' or '}'");
        }
    }

    // Only a view: the text must outlive the parser.
    std::string_view s_;
    size_t at_ = 0;
    std::string error_;
};

}  // namespace

// Clears *value first, so nothing from an earlier parse remains. After a failure it may hold the
// part read so far. error may be null if the message is not wanted.
bool json_parse(std::string_view text, json_value* value, std::string* error) {
    *value = json_value();
    parser p(text);
    if (p.document(value)) return true;
    if (error) *error = p.error();
    return false;
}

// Returns the string with its quotes, ready to be put into a document.
std::string json_string(std::string_view utf8) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (size_t at = 0; at < utf8.size();) {
        char32_t cp = 0;
        size_t length = utf8_decode_at(utf8, at, &cp);
        if (length == 0) {
            // Not UTF-8: said as the replacement character, a byte at a time.
            out += "\\ufffd";
            // Moving on by a single byte lets a valid character right after a bad byte still be
            // read.
            ++at;
            continue;
        }
        if (cp == '"')
            out += "\\\"";
        else if (cp == '\\')
            out += "\\\\";
        else if (cp == '\n')
            out += "\\n";
        else if (cp == '\r')
            out += "\\r";
        else if (cp == '\t')
            out += "\\t";
        else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
            out += "\\u00";
            out.push_back(hex[cp >> 4]);
            out.push_back(hex[cp & 15]);
        } else {
            out.append(utf8, at, length);
        }
        at += length;
    }
    out += "\"";
    return out;
}
