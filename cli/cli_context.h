// What every subcommand of tavrin-cli shares: the run's options, how it
// reports, and the way its inputs become outputs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// Exit statuses: success, an input that could not be read or an output that
// could not be written, bad usage.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

struct cli_run {
    bool force = false;        // --force: existing outputs may be replaced
    bool use_profile = false;  // --settings: options from the user's profile
    bool quiet = false;        // --quiet: no report of what was done
    int jobs = 0;              // --jobs: children at once; 0 the number of cores
    int code_page = 0;         // --codepage: the Cardfile code page; 0 the default's or profile's
    // Set by the parent in each child it starts: the folder in which the
    // run's outputs are claimed, so that no job replaces another's file.
    std::string claims;
    std::string program;  // the path this program was started by, for children
    int status = 0;       // the result of the subcommand that ran, set by its callback
};

// One piece of work: the inputs that go into one card list, and its output.
struct cli_job {
    std::vector<std::string> inputs;
    std::string output;
};

// A subcommand's work on one job, in this process, with the settings made:
// EXIT_OK or EXIT_FAILED, after telling why.
using cli_work = std::function<int(const cli_job&)>;

// How a subcommand's inputs meet -o: one job of all the inputs, or, with
// several inputs and -o naming a folder, one job per input, each in a child
// process, at most as many at once as there are cores. extension is the
// output's (".crd", ".txt") for names made from an input's name. argv_tail
// is what a child is given after its subcommand words: the options of this
// run, without the inputs and -o.
int run_jobs(const cli_run& run, const std::vector<std::string>& words, const std::vector<std::string>& inputs,
             const std::string& output, const char* extension, const std::vector<std::string>& argv_tail,
             const cli_work& work);

// The program's subcommands come from functions that each add theirs to
// the application. Those that read Cardfiles only are in the program
// itself; those on the card list are in a library of their own that links
// the desktop's engine and its toolkit, loaded only when one of them runs,
// so that info and cat start as fast as a small reader does. A format of
// its own adds its function to the table of its kind; its import and export
// subcommands go under the groups that the convert commands make
// (app.get_subcommand("import"), app.get_subcommand("export")).
using cli_command_adder = void (*)(CLI::App& app, cli_run& run);
extern const std::vector<cli_command_adder> cli_reading_command_table;
extern const std::vector<cli_command_adder> cli_engine_command_table;

// The entry of the engine's library, by which the program adds its commands.
#define TAVRIN_CLI_ENGINE_ENTRY "tavrin_cli_add_engine_commands"
using cli_engine_entry = void (*)(CLI::App* app, cli_run* run);
