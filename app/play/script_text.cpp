// The scripted user's texts in its messages, and the files it reads.
#include "app/play/script_text.h"

#include <QFileInfo>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace script {

// Goes byte by byte and writes what a script would have to contain to give the same bytes back.
// The loop variable is unsigned so that bytes from 0x80 up fail no range test by being negative:
// 0xE9 reaches the last escape branch and comes out as \xE9.
std::string quote_text(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            // Two digits are written even for small values, since a script's hex escape takes one
            // or two: byte 1 followed by the character 2 becomes \x012, where \x12 would read back
            // as one byte.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Escapes work on bytes, so the text is converted first and a character of several bytes gives
// several escapes.
std::string quote_text(const QString& text) { return quote_text(xvt_bytes(text)); }

std::string window_name(xvt_modal_kind kind, int rid, const std::string& title) {
    switch (kind) {
    case xvt_modal_kind::resource_dialog: return "dialog " + std::to_string(rid);
    case xvt_modal_kind::open_file: return "the open-file dialog " + quote_text(title);
    case xvt_modal_kind::save_file: return "the save-file dialog " + quote_text(title);
    case xvt_modal_kind::open_folder: return "the folder dialog " + quote_text(title);
    case xvt_modal_kind::prompt: return "the prompt " + quote_text(title);
    case xvt_modal_kind::error: return "the error box " + quote_text(title);
    case xvt_modal_kind::question: return "the question " + quote_text(title);
    case xvt_modal_kind::other: return "the window " + quote_text(title);
    }
    // Reached only by a value that no case names; the switch has no default.
    return "a window";
}

namespace {

std::string hex_of(const std::string& bytes, std::size_t limit = 64) {
    std::string out;
    char two[4];
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        // Without the unsigned cast a negative char would widen to eight digits, and the four-byte
        // buffer would keep FFF instead of E9.
        std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(bytes[i]));
        out += two;
    }
    if (bytes.size() > limit) out += "...";
    return out;
}

// The bytes are those expected; otherwise says where they first differ.
bool same_bytes(const std::string& path, const std::string& have, const std::string& want, std::string* problem) {
    if (have == want) return true;
    // Zero-based offset of the first difference: abc against abd stops at 2 and shows 63. When one
    // content is the start of the other, it stops at the shorter length; if the file is the
    // shorter one, substr at its end is still valid and the hex is empty.
    std::size_t at = 0;
    while (at < have.size() && at < want.size() && have[at] == want[at]) ++at;
    *problem = path + " differs at byte " + std::to_string(at) + " (" + std::to_string(have.size()) +
               " bytes, expected " + std::to_string(want.size()) + " bytes): " + hex_of(have.substr(at, 32));
    return false;
}

// The whole file at path, which must exist.
bool read_checked(const std::string& path, std::string* bytes, std::string* problem) {
    if (QFileInfo::exists(xvt_path_text(path)) && read_file_bytes(path, bytes)) return true;
    *problem = "cannot read " + path;
    return false;
}

}  // namespace

bool read_file_bytes(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    // Returns before the assignment, so bytes keeps its earlier content when the file does not
    // open.
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool file_readable(const std::string& path, std::string* problem) {
    std::string ignored;
    return read_checked(path, &ignored, problem);
}

// The comparison runs only after a successful read, so a read failure's message is not replaced by
// a difference.
bool file_holds(const std::string& path, const std::string& want, std::string* problem) {
    std::string have;
    return read_checked(path, &have, problem) && same_bytes(path, have, want, problem);
}

}  // namespace script
