// The scripted user's texts in its messages, and the files it reads.
#include "app/play/script_text.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace script {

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
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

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
    return "a window";
}

bool read_file_bytes(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace script
