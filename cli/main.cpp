// tavrin-cli: every command of Tavrin from the shell, without a window, on
// the same engine as the desktop's commands.
#include <CLI/CLI.hpp>

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "cli/cli_context.h"
#include "cli/cli_report.h"
#include "platform/gnu_options.h"
#include "quarn/quarn.h"
#include "resources/resources.h"
#include "tavrin_version.h"

int cli_status = EXIT_OK;

namespace {

std::string own_path(const char* argv0)
{
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return argv0;
    path[n] = '\0';
    return path;
}

}  // namespace

int main(int argc, char** argv)
{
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
    app.add_option("--claims", run.claims)->group("");

    for (cli_command_adder add : cli_command_table)
        add(app, run);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end the run here, with their output.
        if (e.get_exit_code() == 0)
            return app.exit(e);
        std::fprintf(stderr, "tavrin-cli: %s\nTry 'tavrin-cli --help' for more information.\n", e.what());
        return EXIT_USAGE;
    }
    return cli_status;
}
