// RUN_TASK: starts another program through WinExec; 0 when it started,
// else -1 - WinExec's error code.
#include <cstring>
#include <string>

#include "bytes/ascii_fold.h"
#include "platform/win_exec.h"
#include "quarn/quarn_entries.h"

namespace {

// The Cardfile viewer that comes with the program, installed beside it.
constexpr const char* own_viewer = "tavrin-cards";

// Whether the command line starts Windows Cardfile, by the name its program
// has on PATH, with or without ".exe", in any case.
bool starts_cardfile(const char* command_line) {
    if (command_line == nullptr) return false;
    const char* blank = std::strchr(command_line, ' ');
    std::string program(command_line, blank ? size_t(blank - command_line) : std::strlen(command_line));
    for (char& c : program) c = ascii_fold(c);
    return program == "cardfile.exe" || program == "cardfile";
}

}  // namespace

int16_t RUN_TASK(const char* command_line, int16_t show_mode) {
    static const uint16_t show_commands[] = {SW_SHOW, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED};
    // A show mode without a show command starts nothing and fails as WinExec
    // fails with code 0.
    if (show_mode < 0 || show_mode > 2) return -1;
    // Start it.
    uint16_t result = WinExec(command_line, show_commands[show_mode]);
    // Windows Cardfile is not on this system: the program's own viewer opens
    // the same file instead. A viewer of the user's on PATH still comes first.
    if (result == EXEC_FILE_NOT_FOUND && starts_cardfile(command_line))
        result = WinExecBeside(own_viewer, command_line, show_commands[show_mode]);
    // Above 32: started.
    if (result > 32) return 0;
    // Otherwise -1 less the code: -1 for code 0, -3 for code 2, -33 for code 32.
    return static_cast<int16_t>(-1 - result);
}
