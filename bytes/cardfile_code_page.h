// The code page in which this program holds card texts: the Windows code page
// of the Cardfiles it reads and writes, chosen by the user (Windows-1252
// unless chosen otherwise). A Cardfile does not say which one it is in, so
// every place where card bytes meet characters asks here. Each program or
// shared library that links these byte rules holds a choice of its own: the
// toolkit and the platform layer are told theirs (XVT_SET_CODE_PAGE, and
// file_name_to_card_text's argument); settings_use_code_page in common/ tells
// them all at once.
#pragma once

#include <cstdint>

uint16_t CARDFILE_CODE_PAGE();

// Makes code_page the one card texts are held in; false, and nothing
// changed, for a code page that is no Cardfile code page.
bool SET_CARDFILE_CODE_PAGE(uint16_t code_page);
