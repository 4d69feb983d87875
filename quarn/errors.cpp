// ERROR and FATAL_ERROR: a message from the calling program's string table,
// shown in the toolkit's error box.
#include <cstdio>

#include "quarn/quarn_entries.h"

void ERROR(int16_t string_id) {
    // At most 199 characters of the string are shown.
    char buffer[200] = "";
    if (GET_RES_STR(string_id, buffer, sizeof buffer) == nullptr)
        std::snprintf(buffer, sizeof buffer, "Error %d (its message is missing)", string_id);
    XVT_ERROR(buffer);
}

void FATAL_ERROR(int16_t string_id) {
    ERROR(string_id);
    // Closing the task window ends the program once control is back in the
    // toolkit's loop; until then the caller goes on.
    CLOSE_WINDOW(GET_VALUE(0, ATTR_TASK_WINDOW));
}
