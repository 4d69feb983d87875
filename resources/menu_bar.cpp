#include "resources/menu_bar.h"

namespace {

constexpr XVT_MENU_ITEM separator{XVT_MENU_SEPARATOR, nullptr, nullptr};
constexpr XVT_MENU_ITEM end_of_menu{0, nullptr, nullptr};

const XVT_MENU_ITEM file_menu[] = {
    {4001, "&Run Cardfile", nullptr},
    separator,
    {32265, "E&xit", nullptr},
    end_of_menu,
};

// 32515 and 32516 are also what Ctrl+Ins and Shift+Ins send.
const XVT_MENU_ITEM edit_menu[] = {
    {32515, "&Copy Cardfile to Clipboard...", nullptr},
    {32516, "&Paste Clipboard to a Cardfile", nullptr},
    end_of_menu,
};

const XVT_MENU_ITEM convert_options_menu[] = {
    {21120, "&Text...", nullptr},
    {21130, "&PhoneBook...", nullptr},
    {21140, "&DBF...", nullptr},
    end_of_menu,
};

const XVT_MENU_ITEM convert_menu[] = {
    {21001, "&To Cardfile...", nullptr},
    {21002, "&From Cardfile...", nullptr},
    separator,
    {0, "&Options", convert_options_menu},
    end_of_menu,
};

const XVT_MENU_ITEM merge_extract_options_menu[] = {
    {21503, "&Merge", nullptr},
    {21504, "&Extract", nullptr},
    end_of_menu,
};

const XVT_MENU_ITEM merge_extract_menu[] = {
    {21501, "&Merge...", nullptr},
    {21502, "&Extract...", nullptr},
    separator,
    {0, "&Options", merge_extract_options_menu},
    end_of_menu,
};

const XVT_MENU_ITEM directory_menu[] = {
    {22001, "&New...", nullptr},
    {22002, "&Update...", nullptr},
    separator,
    {22003, "&Options...", nullptr},
    end_of_menu,
};

const XVT_MENU_ITEM help_menu[] = {
    {23001, "&Index", nullptr},
    separator,
    {23010, "&About", nullptr},
    end_of_menu,
};

}  // namespace

const XVT_MENU_ITEM menu_bar_31000[] = {
    {0, "&File", file_menu},
    {0, "&Edit", edit_menu},
    {0, "&Convert", convert_menu},
    {0, "&Merge/Extract", merge_extract_menu},
    {0, "&Directory", directory_menu},
    // As in a menu bar of the classic desktops, a separator here puts the
    // menus after it at the right end of the bar.
    separator,
    {0, "&Help", help_menu},
    end_of_menu,
};
