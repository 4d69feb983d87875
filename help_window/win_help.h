// The help viewer: one window, reused, that shows a topic of a help file.
#pragma once

#include <cstdint>

constexpr uint16_t HELP_CONTEXT = 1;
constexpr uint16_t HELP_QUIT = 2;  // hides the help window
constexpr uint16_t HELP_INDEX = 3;

// A relative file name is looked up beside the program's executable.
// Gives nonzero when the topic is shown; a missing file or topic shows a
// clear message instead.
int WinHelp(intptr_t native_window, const char* file, uint16_t command, uint32_t data);

// What the help window shows now, for tests: false when it is not open.
bool help_window_topic(uint32_t* topic);

// WinHelp under a C name, for a program that loads this library only when
// help is first asked for.
#define TAVRIN_WIN_HELP_ENTRY "tavrin_win_help"
extern "C" int tavrin_win_help(intptr_t native_window, const char* file, uint16_t command, uint32_t data);
using win_help_entry = int (*)(intptr_t native_window, const char* file, uint16_t command, uint32_t data);
