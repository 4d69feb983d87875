#include "resources/string_table.h"

#include "resources/ids.h"

const XVT_STRING string_table[] = {
    {STR_OUT_OF_MEMORY, "Out of Memory"},
    {STR_TOO_MANY_DBF_FIELDS, "Too many .dbf fields specified."},
    {STR_DBF_FIELD_NOT_FOUND, "Field not found in .dbf file."},
    {STR_DBF_READ_ERROR, "Error reading dbf file."},
    {STR_DBF_OPEN_ERROR, "Error opening dbf file."},
    {STR_NO_DBF_FIELDS, "No .dbf fields selected, see 'Options'."},
    {0, nullptr},
};
