// Starting tavrin-cli from a test: its arguments, the folder it runs in,
// and what it gave back.
#pragma once

#include <string>
#include <vector>

struct cli_result {
    int status = -1;  // the exit status, or -1 when it did not exit
    std::string out;
    std::string err;
};

// Runs the program built beside the tests in folder, without a shell.
// as_user drops root's power to read every file, as an ordinary user has
// none of it.
cli_result run_cli(const std::string& folder, const std::vector<std::string>& args, bool as_user = false);

std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);
