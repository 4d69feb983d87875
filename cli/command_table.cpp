// The subcommands of tavrin-cli, each group added by the file that holds it.
#include "cli/cli_context.h"

void add_card_commands(CLI::App& app, cli_run& run);
void add_convert_commands(CLI::App& app, cli_run& run);
void add_catalogue_commands(CLI::App& app, cli_run& run);
void add_format_commands(CLI::App& app, cli_run& run);

// A format of its own adds its function here; its import and export
// subcommands go under the groups that add_convert_commands makes
// (app.get_subcommand("import"), app.get_subcommand("export")).
const std::vector<cli_command_adder> cli_command_table = {
    add_card_commands,
    add_convert_commands,
    add_catalogue_commands,
    add_format_commands,
};
