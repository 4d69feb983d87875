// The progress dialog, which every importer shows while it reads: the running number
// of the card being converted, and Cancel.
#pragma once

#include <cstdint>

#include "quarn/progress_pace.h"
#include "quarn/quarn.h"
#include "resources/ids.h"

constexpr int16_t CONVERSION_PROGRESS_DIALOG = DLG_PROGRESS;
constexpr int16_t CONVERSION_PROGRESS_TEXT = 10;

// Shows count in decimal when the paced window is due for it, and lets the
// toolkit handle what waits; non-zero once the user has pressed Cancel. The
// count is 32 bits wide, so that a file of more than 32,767 lines is counted
// on rather than shown negative.
int16_t update_conversion_progress(progress_pace& progress, int32_t count);
// The count that the import ended on, shown whatever the time.
int16_t show_conversion_count(progress_pace& progress, int32_t count);
