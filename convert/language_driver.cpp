#include "convert/language_driver.h"

#include <cstddef>

namespace {

// The code page each language driver byte names. The multi-byte Asian code
// pages are left out: their bytes cannot be turned into Windows-1252 one by one.
struct language_driver {
    uint8_t id;
    uint16_t code_page;
};

const language_driver language_drivers[] = {
    {0x01, 437},  {0x02, 850},   {0x03, 1252},  {0x04, 10000}, {0x08, 865},  {0x09, 437},  {0x0A, 850},  {0x0B, 437},
    {0x0D, 437},  {0x0E, 850},   {0x0F, 437},   {0x10, 850},   {0x11, 437},  {0x12, 850},  {0x14, 850},  {0x15, 437},
    {0x16, 850},  {0x17, 865},   {0x18, 437},   {0x19, 437},   {0x1A, 850},  {0x1B, 437},  {0x1C, 863},  {0x1D, 850},
    {0x1F, 852},  {0x22, 852},   {0x23, 852},   {0x24, 860},   {0x25, 850},  {0x26, 866},  {0x37, 850},  {0x40, 852},
    {0x50, 874},  {0x57, 1252},  {0x58, 1252},  {0x59, 1252},  {0x64, 852},  {0x65, 866},  {0x66, 865},  {0x67, 861},
    {0x6A, 737},  {0x6B, 857},   {0x6C, 863},   {0x7C, 874},   {0x7D, 1255}, {0x7E, 1256}, {0x86, 737},  {0x87, 852},
    {0x88, 857},  {0x96, 10007}, {0x97, 10029}, {0x98, 10006}, {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253},
    {0xCC, 1257},
};

}  // namespace

uint16_t DRIVER_CODE_PAGE(uint8_t driver) {
    for (const language_driver& d : language_drivers)
        if (d.id == driver) return d.code_page;
    return 0;
}
