// The subcommands on the card list, in the engine's library, and the entry
// by which the program adds them.
#include "cli/cli_context.h"

void add_operation_commands(CLI::App& app, cli_run& run);
void add_convert_commands(CLI::App& app, cli_run& run);
void add_catalogue_commands(CLI::App& app, cli_run& run);
void add_format_commands(CLI::App& app, cli_run& run);

const std::vector<cli_command_adder> cli_engine_command_table = {
    add_operation_commands,
    add_convert_commands,
    add_catalogue_commands,
    add_format_commands,
};

extern "C" __attribute__((visibility("default"))) void tavrin_cli_add_engine_commands(CLI::App* app, cli_run* run) {
    for (cli_command_adder add : cli_engine_command_table) add(*app, *run);
}
