// What the library's load-time entry reported when the library was loaded:
// 1 for success.
#pragma once

#include <cstdint>

int16_t quarn_load_status();
