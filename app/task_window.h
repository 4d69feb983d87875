// The task window's event handler and the menu-command dispatcher.
#pragma once

#include <cstdint>

#include "toolkit/xvt.h"

int32_t TASK_EH(WINDOW win, S_EVENT* ep);
void DO_COMMAND(WINDOW win, int16_t id);

// Whether the command id has an entry in the command table.
bool command_available(int16_t id);

// A command has run: the first start's line on where to begin goes.
void end_first_start_hint(WINDOW task);
