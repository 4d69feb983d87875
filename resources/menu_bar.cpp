#include "resources/menu_bar.h"
#include "resources/ids.h"

namespace {

constexpr XVT_MENU_ITEM separator{XVT_MENU_SEPARATOR, nullptr, nullptr};
constexpr XVT_MENU_ITEM end_of_menu{0, nullptr, nullptr};

const XVT_MENU_ITEM file_menu[] = {
    {CMD_RUN_CARDFILE, "&Run Cardfile", nullptr},
    separator,
    {CMD_EXIT, "E&xit", nullptr},
    end_of_menu,
};

// Copy and Paste are also what Ctrl+Ins and Shift+Ins send.
const XVT_MENU_ITEM edit_menu[] = {
    {CMD_COPY_TO_CLIPBOARD, "&Copy Cardfile to Clipboard...", nullptr},
    {CMD_PASTE_FROM_CLIPBOARD, "&Paste Clipboard to a Cardfile", nullptr},
    end_of_menu,
};

const XVT_MENU_ITEM convert_options_menu[] = {
    {CMD_TEXT_OPTIONS, "&Text...", nullptr},
    {CMD_PBK_OPTIONS, "&PhoneBook...", nullptr},
    {CMD_DBF_OPTIONS, "&DBF...", nullptr},
    end_of_menu,
};

const XVT_MENU_ITEM convert_menu[] = {
    {CMD_CONVERT_TO_CARDFILE, "&To Cardfile...", nullptr},
    {CMD_CONVERT_FROM_CARDFILE, "&From Cardfile...", nullptr},
    separator,
    {0, "&Options", convert_options_menu},
    end_of_menu,
};

const XVT_MENU_ITEM merge_extract_options_menu[] = {
    {CMD_MERGE_OPTIONS, "&Merge", nullptr},
    {CMD_EXTRACT_OPTIONS, "&Extract", nullptr},
    end_of_menu,
};

const XVT_MENU_ITEM merge_extract_menu[] = {
    {CMD_MERGE, "&Merge...", nullptr},
    {CMD_EXTRACT, "&Extract...", nullptr},
    separator,
    {0, "&Options", merge_extract_options_menu},
    end_of_menu,
};

const XVT_MENU_ITEM directory_menu[] = {
    {CMD_DIRECTORY_NEW, "&New...", nullptr},
    {CMD_DIRECTORY_UPDATE, "&Update...", nullptr},
    separator,
    {CMD_DIRECTORY_OPTIONS, "&Options...", nullptr},
    end_of_menu,
};

const XVT_MENU_ITEM help_menu[] = {
    {CMD_HELP_INDEX, "&Index", nullptr},
    separator,
    {CMD_ABOUT, "&About", nullptr},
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
