// The program's string table, the texts of ERROR and FATAL_ERROR.
#pragma once

#include "toolkit/xvt_resources.h"

// Ends with {0, nullptr}.
extern const XVT_STRING string_table[];
