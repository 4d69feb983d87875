#include "resources/string_table.h"

const XVT_STRING string_table[] = {
    {18002, "Out of Memory"},
    {18003, "Too many .dbf fields specified."},
    {18004, "Field not found in .dbf file."},
    {18005, "Error reading dbf file."},
    {18006, "Error opening dbf file."},
    {18007, "No .dbf fields selected, see 'Options'."},
    {0, nullptr},
};
