// dBASE files into the card list, one card per record from the fields that
// the dBASE options dialog (DLG_DBF_OPTIONS) chose, and that dialog.
#pragma once

#include <cstdint>

#include "toolkit/xvt.h"

struct DBF_FILE;

constexpr int DBF_TITLE_CHARS = 40;
constexpr int DBF_TEXT_CHARS = 460;  // the fields' room; CR LF may follow

// The card of the record read last: the title from the field at selected[0],
// the text from the others, in order. title holds DBF_TITLE_CHARS + 1 bytes,
// text DBF_TEXT_CHARS + 3. replaced, when given, grows by the characters of
// the card that became '?' because the Cardfile's code page cannot hold them.
void DBF_RECORD_CARD(const DBF_FILE* file, const int16_t* selected, int count, char* title, char* text,
                     long* replaced = nullptr);

int16_t DBF_IMPORT(const char* name);
void DBF_OPTIONS_DLG();
void DBF_PREVIEW(WINDOW dialog);
