// The subcommands that read Cardfiles only, in the program itself.
#include "cli/cli_context.h"

void add_reading_commands(CLI::App& app, cli_run& run);

const std::vector<cli_command_adder> cli_reading_command_table = {
    add_reading_commands,
};
