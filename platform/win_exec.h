// Starting another program. The command line is the program, a blank, and one
// argument kept whole; the program is found on PATH and started directly,
// never through a shell.
#pragma once

#include <cstdint>

constexpr uint16_t SW_SHOWMINIMIZED = 2;
constexpr uint16_t SW_SHOWMAXIMIZED = 3;
constexpr uint16_t SW_SHOW = 5;

constexpr uint16_t EXEC_FILE_NOT_FOUND = 2;

// Above 32 on success; 2 when the program cannot be found; another code of
// 32 or less for other failures.
uint16_t WinExec(const char* command_line, uint16_t show_command);

// As WinExec, but the program started is the file name in the folder of the
// running program's own file (links resolved), whatever the command line
// names; the command line gives only its argument.
uint16_t WinExecBeside(const char* name, const char* command_line, uint16_t show_command);
