#include "convert/conversion_progress.h"

#include <cstdio>

int16_t update_conversion_progress(PROGRESS_DIALOG* progress, int32_t count)
{
    char number[16];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(count));
    return progress->UPDATE(number);
}
