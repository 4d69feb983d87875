// The ids that tie the program's parts together: the commands that the menu
// bar and the accelerators send and the task window runs, the dialogs in the
// resources, and the topics of the help file. Each number has its one home
// here, so that a menu item, its command and its dialog cannot drift apart.
#pragma once

#include <cstdint>

// Commands.
inline constexpr int16_t CMD_RUN_CARDFILE = 4001;
inline constexpr int16_t CMD_EXIT = 32265;
// Alt+Backspace, Shift+Del and Ctrl+Backspace send these; no command runs.
inline constexpr int16_t CMD_ALT_BACKSPACE = 32513;
inline constexpr int16_t CMD_SHIFT_DEL = 32514;
inline constexpr int16_t CMD_CTRL_BACKSPACE = 32517;
inline constexpr int16_t CMD_COPY_TO_CLIPBOARD = 32515;
inline constexpr int16_t CMD_PASTE_FROM_CLIPBOARD = 32516;
inline constexpr int16_t CMD_CONVERT_TO_CARDFILE = 21001;
inline constexpr int16_t CMD_CONVERT_FROM_CARDFILE = 21002;
inline constexpr int16_t CMD_TEXT_OPTIONS = 21120;
inline constexpr int16_t CMD_PBK_OPTIONS = 21130;
inline constexpr int16_t CMD_DBF_OPTIONS = 21140;
inline constexpr int16_t CMD_MERGE = 21501;
inline constexpr int16_t CMD_EXTRACT = 21502;
inline constexpr int16_t CMD_MERGE_OPTIONS = 21503;
inline constexpr int16_t CMD_EXTRACT_OPTIONS = 21504;
inline constexpr int16_t CMD_DIRECTORY_NEW = 22001;
inline constexpr int16_t CMD_DIRECTORY_UPDATE = 22002;
inline constexpr int16_t CMD_DIRECTORY_OPTIONS = 22003;
inline constexpr int16_t CMD_HELP_INDEX = 23001;
inline constexpr int16_t CMD_ABOUT = 23010;

// Dialogs.
inline constexpr int16_t DLG_PROGRESS = 1101;
inline constexpr int16_t DLG_OFFER_VIEWER = 5001;
inline constexpr int16_t DLG_LIMITS = 5010;
inline constexpr int16_t DLG_EMPTY_CARDFILE = 5020;
inline constexpr int16_t DLG_CONVERSION_TYPE = 1010;
inline constexpr int16_t DLG_CONVERSION_TARGET = 1020;
inline constexpr int16_t DLG_MERGE_OPTIONS = 1410;
inline constexpr int16_t DLG_TEXT_OPTIONS = 1430;
inline constexpr int16_t DLG_PBK_OPTIONS = 1440;
inline constexpr int16_t DLG_DBF_OPTIONS = 1450;
inline constexpr int16_t DLG_CSV_IMPORT = 1460;
inline constexpr int16_t DLG_EXTRACT_OPTIONS = 1500;
inline constexpr int16_t DLG_SEARCH_PATH = 2000;
inline constexpr int16_t DLG_DIRECTORY_PROGRESS = 2010;
inline constexpr int16_t DLG_LAYOUT_OPTIONS = 2100;
inline constexpr int16_t DLG_LAYOUT_REQUIREMENTS = 2110;
inline constexpr int16_t DLG_ABOUT = 7900;

// Topics of the help file.
inline constexpr uint32_t TOPIC_INDEX = 0;
inline constexpr uint32_t TOPIC_ABOUT = 4096;
inline constexpr uint32_t TOPIC_SEARCH_PATH = 8192;
inline constexpr uint32_t TOPIC_LAYOUT_OPTIONS = 8200;
inline constexpr uint32_t TOPIC_LAYOUT_REQUIREMENTS = 8224;
inline constexpr uint32_t TOPIC_MERGE_OPTIONS = 12304;
inline constexpr uint32_t TOPIC_EXTRACT_OPTIONS = 12544;
inline constexpr uint32_t TOPIC_CONVERSION_TYPE = 13312;
inline constexpr uint32_t TOPIC_CONVERSION_TARGET = 13320;
inline constexpr uint32_t TOPIC_TEXT_OPTIONS = 13584;
inline constexpr uint32_t TOPIC_PBK_OPTIONS = 13600;
inline constexpr uint32_t TOPIC_DBF_OPTIONS = 13616;
inline constexpr uint32_t TOPIC_CSV_IMPORT = 13632;
inline constexpr uint32_t TOPIC_OFFER_VIEWER = 16640;
inline constexpr uint32_t TOPIC_LIMITS = 16672;
inline constexpr uint32_t TOPIC_EMPTY_CARDFILE = 16688;

// The buttons that every dialog with OK, Cancel and Help has.
inline constexpr int16_t CTL_OK = 2;
inline constexpr int16_t CTL_CANCEL = 3;
inline constexpr int16_t CTL_HELP = 9;

// Messages of the string table.
inline constexpr int16_t STR_OUT_OF_MEMORY = 18002;
inline constexpr int16_t STR_TOO_MANY_DBF_FIELDS = 18003;
inline constexpr int16_t STR_DBF_FIELD_NOT_FOUND = 18004;
inline constexpr int16_t STR_DBF_READ_ERROR = 18005;
inline constexpr int16_t STR_DBF_OPEN_ERROR = 18006;
inline constexpr int16_t STR_NO_DBF_FIELDS = 18007;
