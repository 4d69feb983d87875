// The directory catalogue of the "&Directory" menu: New and Update build a
// Cardfile with one card per file of a directory tree, and the options
// dialog sets which files are taken and what their cards show.
#pragma once

#include <cstdint>
#include <string>

#include "platform/directory_search.h"
#include "toolkit/xvt.h"

void DIRECTORY_NEW();
void DIRECTORY_UPDATE();
void DIRECTORY_OPTIONS_DLG();

// 0 when Directory New may go on with the card layout, -1 when it is to stop.
int16_t CHECK_CARD_FORMAT();
void RESET_CARD_FORMAT();
void PREVIEW_CARD_FORMAT(WINDOW dialog, const int16_t* flags);

// Line 0 (the title), 1 or 2 of a file's card, as the card layout of the
// settings says, in Windows-1252 and cut as the card can hold it. drive and
// directory are the file system's bytes.
std::string FORMAT_CARD_LINE(const dos_entry& entry, int line, const std::string& drive,
                             const std::string& directory);

// What a card line holds at most: a title is what a Cardfile keeps of it; a
// text line leaves room for both lines within the text that a Cardfile reads
// back, so that Update still finds the first line as it wrote it.
constexpr size_t CARD_TITLE_MAX = 40;
constexpr size_t CARD_TEXT_LINE_MAX = 200;
