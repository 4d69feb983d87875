// Stands in for the toolkit's wait cursor until the toolkit library builds.
#include "toolkit/xvt.h"

void WAIT_CURSOR() {}
