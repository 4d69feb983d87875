// The binding step of the program's view of libquarn, open to tests: binds
// every ordinal from the given export table. On failure nothing stays bound
// and every call through quarn.h does nothing and gives its failure value
// (0, -1, none, or the default it was given).
#pragma once

#include <string>

#include "quarn/quarn_exports.h"

bool quarn_bind_table(const QUARN_EXPORT_TABLE* table, std::string* message);
