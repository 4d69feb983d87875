// tavrin-cli: every command of Tavrin from the shell, without a window, on
// the same engine as the desktop's commands.
#include <CLI/CLI.hpp>

#include <dlfcn.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bytes/cardfile_code_page.h"
#include "bytes/code_pages.h"
#include "cli/cli_context.h"
#include "cli/cli_report.h"
#include "platform/gnu_options.h"
#include "platform/private_library.h"
#include "tavrin_version.h"

namespace {

std::string own_path(const char* argv0) {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return argv0;
    path[n] = '\0';
    return path;
}

// Whether the words on the command line ask for a subcommand of the engine:
// any but info and cat, and none at all (the help lists them all).
bool wants_engine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "-j") == 0 || std::strcmp(word, "--jobs") == 0 || std::strcmp(word, "--claims") == 0 ||
            std::strcmp(word, "--codepage") == 0) {
            ++i;
            continue;
        }
        if (word[0] == '-') continue;
        return std::strcmp(word, "info") != 0 && std::strcmp(word, "cat") != 0;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    cli_run run;
    run.program = own_path(argv[0]);

    CLI::App app{"Tavrin's commands from the shell: read, merge, extract, convert and catalogue Windows Cardfiles.",
                 "tavrin-cli"};
    app.require_subcommand(1);
    app.fallthrough();
    app.set_help_all_flag("--help-all", "Show the help of every subcommand");
    app.add_flag_callback(
        "--version",
        [] {
            print_version(stdout, "tavrin-cli");
            throw CLI::Success();
        },
        "Show the version and exit");
    app.add_flag("-f,--force", run.force, "Replace output files that exist");
    app.add_flag("--settings", run.use_profile, "Take the options from the user's profile, as the desktop has them");
    app.add_flag("-q,--quiet", run.quiet, "Report nothing but errors");
    app.add_option("-j,--jobs", run.jobs, "Inputs worked on at once (default: the number of cores)")
        ->check(CLI::Range(1, 1024));
    app.add_option("--codepage", run.code_page,
                   "The Windows code page of the Cardfiles' texts: 1252 (the default), 1250, 1251, 1253, 1254, "
                   "1255, 1256, 1257, 1258 or 874")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                char* end = nullptr;
                const long page = std::strtol(value.c_str(), &end, 10);
                if (end == value.c_str() || *end != '\0' || page <= 0 || page > 65535 ||
                    !cardfile_code_page_known(uint16_t(page)))
                    return "no Cardfile code page: " + value;
                return "";
            },
            "CODEPAGE"))
        // Made the code page as soon as it is read, before any subcommand,
        // those that need no engine (cat, info) too, works on a card.
        ->each([](const std::string& value) { SET_CARDFILE_CODE_PAGE(uint16_t(std::atoi(value.c_str()))); })
        ->trigger_on_parse();
    app.add_option("--claims", run.claims)->group("");

    for (cli_command_adder add : cli_reading_command_table) add(app, run);
    if (wants_engine(argc, argv)) {
        std::string reason;
        void* engine = open_private_library(run.program, TAVRIN_CLI_ENGINE_NAME, &reason);
        auto entry =
            engine != nullptr ? reinterpret_cast<cli_engine_entry>(::dlsym(engine, TAVRIN_CLI_ENGINE_ENTRY)) : nullptr;
        if (entry == nullptr) {
            std::fprintf(stderr, "tavrin-cli: cannot load the commands' engine: %s\n",
                         reason.empty() ? "its entry is missing" : reason.c_str());
            return EXIT_FAILED;
        }
        entry(&app, &run);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end the run here, with their output.
        if (e.get_exit_code() == 0) return app.exit(e);
        std::fprintf(stderr, "tavrin-cli: %s\nTry 'tavrin-cli --help' for more information.\n", e.what());
        return EXIT_USAGE;
    }
    return run.status;
}
