#include "cli/cli_report.h"

#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>
#include <cstring>
#include <string>

namespace {

std::string current_file;
bool errors_told = false;
bool line_drawn = false;
long long last_drawn_ms = 0;

// One write per message, so that the lines of children started at once do
// not interleave within a line.
void write_all(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) return;
        p += n;
        left -= size_t(n);
    }
}

bool on_terminal() {
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    return terminal;
}

long long now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

size_t terminal_width() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 10) return size.ws_col;
    return 80;
}

void draw(const std::string& line) {
    std::string shown = line.substr(0, terminal_width() - 1);
    write_all(STDERR_FILENO, "\r\033[K" + shown);
    line_drawn = true;
}

}  // namespace

// A message of the commands is one or more lines, the first a sentence and
// the next ones what it is about: "Field not found in .dbf file." and the
// field's name become "Field not found in .dbf file: PHONE".
std::string cli_one_line(const char* text) {
    std::string out;
    const char* p = text;
    while (*p != '\0') {
        const char* end = std::strchr(p, '\n');
        std::string line = end != nullptr ? std::string(p, end) : std::string(p);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) {
            if (!out.empty()) {
                if (out.back() == '.') out.pop_back();
                out += ": ";
            }
            out += line;
        }
        if (end == nullptr) break;
        p = end + 1;
    }
    return out;
}

const std::string& cli_file() { return current_file; }

bool cli_errors_told() { return errors_told; }

void cli_clear_errors() { errors_told = false; }

void cli_set_file(const std::string& file) { current_file = file; }

std::string cli_system_reason(int error_number) { return std::strerror(error_number); }

void cli_error(const std::string& file, const std::string& reason) {
    cli_progress_clear();
    errors_told = true;
    write_all(STDERR_FILENO, "tavrin-cli: " + (file.empty() ? std::string() : file + ": ") + reason + "\n");
}

void cli_progress_text(const std::string& text) {
    if (!on_terminal()) return;
    long long now = now_ms();
    if (line_drawn && now - last_drawn_ms < 100) return;
    last_drawn_ms = now;
    draw(text);
}

void cli_progress_bar(long done, long total) {
    if (!on_terminal() || total <= 0) return;
    long long now = now_ms();
    if (line_drawn && done < total && now - last_drawn_ms < 100) return;
    last_drawn_ms = now;
    const long width = 30;
    long filled = done * width / total;
    std::string bar = "[" + std::string(size_t(filled), '#') + std::string(size_t(width - filled), ' ') + "] " +
                      std::to_string(done) + "/" + std::to_string(total);
    draw(bar);
}

void cli_progress_clear() {
    if (!line_drawn) return;
    write_all(STDERR_FILENO, "\r\033[K");
    line_drawn = false;
}
