// RUN_TASK: starts another program through WinExec; 0 when it started,
// else -1 - WinExec's error code.
#include "platform/win_exec.h"
#include "quarn/quarn_entries.h"

int16_t RUN_TASK(const char* command_line, int16_t show_mode) {
    static const uint16_t show_commands[] = {SW_SHOW, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED};
    // A show mode without a show command starts nothing and fails as WinExec
    // fails with code 0.
    if (show_mode < 0 || show_mode > 2) return -1;
    // 1. Start it.
    uint16_t result = WinExec(command_line, show_commands[show_mode]);
    // 2. Above 32: started.
    if (result > 32) return 0;
    // 3. -1 for code 0, -3 for code 2, -33 for code 32.
    return static_cast<int16_t>(-1 - result);
}
