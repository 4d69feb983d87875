#include "convert/charset.h"

#include "bytes/cardfile_code_page.h"
#include "bytes/code_pages.h"
#include "bytes/utf8.h"

uint32_t unicode_from_ansi(unsigned char byte) { return code_page_to_unicode(CARDFILE_CODE_PAGE(), byte); }

char ansi_from_unicode(uint32_t code_point) {
    const int byte = code_page_from_unicode(CARDFILE_CODE_PAGE(), code_point);
    return byte < 0 ? CHARSET_REPLACEMENT : char(byte);
}

void append_utf8(unsigned char byte, std::string* out) { utf8_append(*out, unicode_from_ansi(byte)); }
