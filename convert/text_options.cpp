// TEXT_OPTIONS_DLG: the delimiter of delimited text as a
// character code, the character set of text files, and the code page in
// which Cardfiles hold their texts.
#include <cstdint>
#include <cstdio>

#include "bytes/code_pages.h"
#include "common/options_dialog.h"
#include "common/settings.h"
#include "convert/charset.h"
#include "convert/convert.h"
#include "resources/ids.h"
#include "toolkit/xvt.h"

namespace {

enum : int16_t {
    ctl_delimiter = 10,
    ctl_first_charset = 20,  // 20 the code page, 21 UTF-8, 22 Automatic
    ctl_code_page = 30,
};
constexpr int16_t charset_count = 3;

// The code page's radio button names the page it stands for.
void show_code_page_choice(WINDOW dialog, uint16_t code_page) {
    char text[48];
    std::snprintf(text, sizeof text, "&Windows-%u (ANSI)", unsigned(code_page));
    SET_TITLE(GET_CTL_WINDOW(dialog, ctl_first_charset), text);
    WINDOW list = GET_CTL_WINDOW(dialog, ctl_code_page);
    for (size_t i = 0; i < CARDFILE_CODE_PAGE_COUNT; ++i) {
        std::snprintf(text, sizeof text, "%u %s", unsigned(CARDFILE_CODE_PAGES[i].id), CARDFILE_CODE_PAGES[i].name);
        WIN_LIST_ADD(list, -1, text);
        if (CARDFILE_CODE_PAGES[i].id == code_page) WIN_LIST_SET_SEL(list, int(i), 1);
    }
}

// The standard atoi's reading, in 16 bits: white space skipped, an optional
// sign, the digits up to the first other character; no digits give 0. The
// value wraps as a 16-bit one does, so that no text can overflow.
int16_t delimiter_code(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint16_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = uint16_t(value * 10u + unsigned(*p - '0'));
    if (negative) value = uint16_t(0u - value);
    return static_cast<int16_t>(value);
}

SETTINGS* options_of(WINDOW dialog) { return reinterpret_cast<SETTINGS*>(GET_APP_DATA(dialog)); }

void show_text_options(WINDOW dialog) {
    const SETTINGS* options = options_of(dialog);
    char number[16];
    std::snprintf(number, sizeof number, "%d", options->text_delimiter);
    SET_TITLE(GET_CTL_WINDOW(dialog, ctl_delimiter), number);
    show_code_page_choice(dialog, options->code_page);
    UPDATE_RADIO_BUTTONS(dialog, ctl_first_charset, charset_count, int16_t(ctl_first_charset + options->text_charset));
}

bool take_text_options(WINDOW dialog) {
    SETTINGS* options = options_of(dialog);
    char text[64] = {};
    GET_TITLE(GET_CTL_WINDOW(dialog, ctl_delimiter), text, sizeof text);
    options->text_delimiter = delimiter_code(text);
    const int charset = GET_RADIO_BUTTON(dialog, ctl_first_charset, charset_count);
    options->text_charset = charset == 1   ? TEXT_CHARSET_UTF8
                            : charset == 2 ? TEXT_CHARSET_AUTOMATIC
                                           : TEXT_CHARSET_ANSI;
    const int chosen = WIN_LIST_GET_SEL_INDEX(GET_CTL_WINDOW(dialog, ctl_code_page));
    if (chosen >= 0 && size_t(chosen) < CARDFILE_CODE_PAGE_COUNT) {
        options->code_page = CARDFILE_CODE_PAGES[chosen].id;
        settings_use_code_page(options->code_page);
    }
    return true;
}

void text_options_control(WINDOW dialog, int16_t id) {
    if (id >= ctl_first_charset && id < ctl_first_charset + charset_count)
        UPDATE_RADIO_BUTTONS(dialog, ctl_first_charset, charset_count, id);
}

constexpr OPTIONS_DIALOG text_options = {TOPIC_TEXT_OPTIONS, show_text_options, take_text_options, nullptr,
                                         text_options_control};

}  // namespace

void TEXT_OPTIONS_DLG() {
    CREATE_RES_DIALOG(WD_MODAL, DLG_TEXT_OPTIONS, -1, OPTIONS_DIALOG_EH<text_options>,
                      reinterpret_cast<APPL_DATA>(settings));
}
