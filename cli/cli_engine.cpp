/*
 * Prepares the desktop's engine for command-line work and wraps the jobs done with it.
 * cli_engine_start has to succeed before settings are used. A job then runs inside cli_reported,
 * which brackets it with a report and empties the card list afterwards, so its work must load,
 * change and save the cards before it returns. The remaining functions turn command-line input
 * into what the engine takes, or back into arguments for a child process.
 */
#include "cli/cli_engine.h"

#include <CLI/CLI.hpp>

#include <cstring>

#include "bytes/cardfile_code_page.h"
#include "bytes/code_pages.h"
#include "bytes/utf8.h"
#include "cards/card_list.h"
#include "cli/cli_output.h"
#include "cli/cli_report.h"
#include "common/cardfile_read.h"
#include "common/settings.h"
#include "common/status_line.h"
#include "quarn/quarn.h"
#include "resources/resources.h"

// Does its work once per process; later calls return true at once. A failed start is told and not
// remembered as started.
bool cli_engine_start(const cli_run& run) {
    static bool started = false;
    if (started) return true;
    std::string message;
    if (!quarn_bind(&message)) {
        cli_error("", message);
        return false;
    }
    register_resources();
    cli_install_front(run.quiet);
    settings = new SETTINGS(run.use_profile);
    if (!settings->loaded) {
        cli_error("", "The options could not be read");
        return false;
    }
    // --codepage outweighs the profile's choice; the option's check has
    // refused a number that names no Cardfile code page.
    if (run.code_page != 0) {
        settings->code_page = uint16_t(run.code_page);
        settings_use_code_page(settings->code_page);
    }
    started = true;
    return true;
}

// Rebuilds the arguments for a child process. Positionals and the output are left out because each
// child gets its own, and --jobs is not passed on.
std::vector<std::string> cli_given_options(const cli_run& run, const CLI::App& sub) {
    std::vector<std::string> given;
    if (run.force) given.push_back("--force");
    if (run.use_profile) given.push_back("--settings");
    if (run.quiet) given.push_back("--quiet");
    if (run.code_page != 0) {
        given.push_back("--codepage");
        given.push_back(std::to_string(run.code_page));
    }
    for (const CLI::Option* option : sub.get_options()) {
        if (option->get_positional() || option->count() == 0) continue;
        std::string name = option->get_name(false, false);
        if (name == "-o" || name == "--output" || name == "--help") continue;
        // A flag has no value, so it is repeated as often as it was given.
        if (option->get_type_size() == 0) {
            for (size_t i = 0; i < option->count(); ++i) given.push_back(name);
            continue;
        }
        // The name is repeated before each value, so two values a and b of --x become --x a --x b.
        for (const std::string& value : option->results()) {
            given.push_back(name);
            given.push_back(value);
        }
    }
    return given;
}

// Converts an argument to card bytes in out, which is untouched on failure. Malformed UTF-8
// decodes to length 0 and is refused like a character outside the code page.
bool cli_card_text(const std::string& option, const std::string& utf8, char* out, size_t room) {
    std::string bytes;
    for (size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        size_t length = utf8_decode_at(utf8, at, &c);
        const uint16_t code_page = CARDFILE_CODE_PAGE();
        int byte = length == 0 ? -1 : code_page_from_unicode(code_page, c);
        if (byte < 0) {
            cli_error("", option + ": a character that a card cannot hold (cards are in Windows-" +
                              std::to_string(code_page) + ", see --codepage)");
            return false;
        }
        bytes.push_back(char(byte));
        at += length;
    }
    // room includes the terminator: 41 allows 40 characters, each being one byte by now.
    if (bytes.size() + 1 > room) {
        cli_error("", option + ": at most " + std::to_string(room - 1) + " characters");
        return false;
    }
    std::memcpy(out, bytes.c_str(), bytes.size() + 1);
    return true;
}

bool cli_read_cardfile(const std::string& path, int16_t flags) {
    cli_set_file(path);
    if (!cli_input_readable(path)) return false;
    return READ_CARDFILE_AT(path.c_str(), flags, path) == 0;
}

int cli_reported(const std::function<int()>& work) {
    cli_begin_report();
    STATUS_COMMAND_STARTS();
    int status = work();
    // Work that returns EXIT_OK still fails if an error was told on the way.
    if (status == EXIT_OK && cli_errors_told()) status = EXIT_FAILED;
    cli_end_report(status == EXIT_OK);
    CLEAR_CARDS();
    cli_set_file("");
    return status;
}
