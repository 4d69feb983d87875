#include "convert/conversion_progress.h"

#include <string>

int16_t update_conversion_progress(progress_pace& progress, int32_t count) {
    return progress.step([count] { return std::to_string(count); });
}

int16_t show_conversion_count(progress_pace& progress, int32_t count) { return progress.show(std::to_string(count)); }
