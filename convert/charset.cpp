#include "convert/charset.h"

#include "bytes/code_pages.h"
#include "bytes/utf8.h"

uint32_t unicode_from_ansi(unsigned char byte) { return code_page_to_unicode(CODE_PAGE_WINDOWS_1252, byte); }

char ansi_from_unicode(uint32_t code_point)
{
    const int byte = code_page_from_unicode(CODE_PAGE_WINDOWS_1252, code_point);
    return byte < 0 ? CHARSET_REPLACEMENT : char(byte);
}

void append_utf8(unsigned char byte, std::string* out) { utf8_append(*out, unicode_from_ansi(byte)); }
