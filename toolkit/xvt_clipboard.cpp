// The clipboard's text, as Windows-1252 bytes, between CB_OPEN and CB_CLOSE.
#include "toolkit/xvt_internal.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <cstring>
#include <vector>

namespace {

constexpr int16_t text_format = 0;

struct clipboard_state {
    bool open = false;
    std::vector<char> read_text;    // what CB_GET gave, until CB_CLOSE
    std::vector<char> write_block;  // what CB_MALLOC gave, until CB_PUT or CB_CLOSE
};

clipboard_state& clip() {
    static clipboard_state state;
    return state;
}

QClipboard* clipboard() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    return QGuiApplication::clipboard();
}

// FIND_EOL walks one text at a time, from its first call on.
struct line_walk {
    char* next = nullptr;
    char* end = nullptr;
};

line_walk& walk() {
    static line_walk state;
    return state;
}

}  // namespace

int CB_FORMAT_AVAIL(int16_t format, const char*) {
    QClipboard* board = clipboard();
    if (board == nullptr || format != text_format) return 0;
    const QMimeData* data = board->mimeData();
    return data != nullptr && data->hasText() ? 1 : 0;
}

int CB_OPEN(int16_t) {
    if (clipboard() == nullptr || clip().open) return 0;
    clip().open = true;
    return 1;
}

char* CB_GET(int16_t format, const char*, int32_t* size) {
    if (size != nullptr) *size = 0;
    QClipboard* board = clipboard();
    if (board == nullptr || !clip().open || format != text_format) return nullptr;
    const QMimeData* data = board->mimeData();
    if (data == nullptr || !data->hasText()) return nullptr;
    std::string bytes = xvt_bytes(board->text());
    clip().read_text.assign(bytes.begin(), bytes.end());
    clip().read_text.push_back('\0');
    if (size != nullptr) *size = static_cast<int32_t>(bytes.size());
    return clip().read_text.data();
}

char* CB_MALLOC(int32_t size) {
    if (size <= 0 || !clip().open) return nullptr;
    // One byte more, so that a block filled to its end still reads as a text.
    clip().write_block.assign(static_cast<std::size_t>(size) + 1, '\0');
    return clip().write_block.data();
}

int CB_PUT(int16_t format, const char*, int32_t size, void*) {
    QClipboard* board = clipboard();
    std::vector<char>& block = clip().write_block;
    if (board == nullptr || !clip().open || format != text_format || block.empty() || size < 0) return 0;
    std::size_t length = std::min(static_cast<std::size_t>(size), block.size() - 1);
    // The text ends at its zero byte, which the size counts.
    const char* end = static_cast<const char*>(std::memchr(block.data(), '\0', length));
    if (end != nullptr) length = static_cast<std::size_t>(end - block.data());
    board->setText(xvt_text(block.data(), length));
    block.clear();
    return 1;
}

void CB_CLOSE() {
    clip().open = false;
    clip().read_text.clear();
    clip().write_block.clear();
}

char* FIND_EOL(char* text, int32_t size, int32_t* line_length, int* eol_length) {
    line_walk& state = walk();
    if (text != nullptr) {
        state.next = text;
        state.end = text + (size > 0 ? size : 0);
    }
    if (line_length != nullptr) *line_length = 0;
    if (eol_length != nullptr) *eol_length = 0;
    // A zero byte ends the text as its size does; no empty line follows the last line end.
    if (state.next == nullptr || state.next >= state.end || *state.next == '\0') {
        state.next = nullptr;
        return nullptr;
    }
    char* start = state.next;
    char* p = start;
    while (p < state.end && *p != '\r' && *p != '\n' && *p != '\0') ++p;
    int eol = 0;
    if (p < state.end && *p == '\r') {
        eol = (p + 1 < state.end && p[1] == '\n') ? 2 : 1;
    } else if (p < state.end && *p == '\n') {
        eol = 1;
    }
    if (line_length != nullptr) *line_length = static_cast<int32_t>(p - start);
    if (eol_length != nullptr) *eol_length = eol;
    state.next = p + eol;
    return start;
}
