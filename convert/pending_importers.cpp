// PhoneBook and dBASE files have importers of their own that are not part of
// the program yet. Until they are, choosing either kind converts nothing:
// the import gives -1, so nothing is saved and no message is shown.
// Replace this file with the two importers.
#include "convert/convert.h"

int16_t PBK_IMPORT(const char*)
{
    return -1;
}

int16_t DBF_IMPORT(const char*)
{
    return -1;
}
