// What the commands of the engine would show in windows, told on the
// terminal instead: error boxes as messages, the status line as the report
// at the end, progress texts as the progress line.
#include <unistd.h>
#include <string>

#include "cli/cli_report.h"
#include "toolkit/xvt.h"

namespace {

std::string last_status;
bool quiet_run = false;

void write_line(const std::string& text) {
    std::string line = text + "\n";
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

struct terminal_front final : xvt_headless_front {
    void error(const char* text) override { cli_error(cli_file(), cli_one_line(text)); }
    void status(const char* text) override { last_status = text; }
    void progress(const char* text) override { cli_progress_text(cli_one_line(text)); }
};

}  // namespace

void cli_install_front(bool quiet) {
    static terminal_front front;
    quiet_run = quiet;
    xvt_set_headless_front(&front);
}

void cli_begin_report() {
    last_status.clear();
    cli_clear_errors();
}

void cli_end_report(bool succeeded) {
    cli_progress_clear();
    // A failure has been told already; the status line after it says only
    // that nothing was saved.
    if (succeeded && !quiet_run && !last_status.empty()) write_line("tavrin-cli: " + last_status);
    last_status.clear();
}
