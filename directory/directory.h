// The directory catalogue of the "&Directory" menu: New and Update build a
// Cardfile with one card per file of a directory tree, and the options
// dialog sets which files are taken and what their cards show.
#pragma once

#include <cstdint>
#include <string>

#include "cards/card_list.h"
#include "platform/directory_search.h"
#include "toolkit/xvt.h"

// How the catalogue's cards go into the card list, as an existing catalogue
// is read and as the scan adds a file's new card: in title order with case,
// as the file system compares names, and every card kept, also two that
// read the same. Each may be the card of a file of its own (names that agree
// in their first 40 characters, or differ only where a card shows '?'); the
// scan gives each old card to one file at most.
constexpr int16_t DIRECTORY_CARD_FLAGS = IC_CASE;

void DIRECTORY_NEW();
void DIRECTORY_UPDATE();
void DIRECTORY_OPTIONS_DLG();

// The work of New and Update without their dialogs: scans the tree of the
// settings' search path into the card list, one card per file taken, with
// the progress dialog. update works with the layout that Update matches
// cards by, and refreshes the card list's cards of the files it finds.
// 0 when the scan ran to its end, -1 when it was cancelled.
int16_t DIRECTORY_SCAN(bool update);
// Ends the settings' search path in '/', as New takes the path it is given.
void DIRECTORY_PATH_AS_FOLDER();

// 0 when Directory New may go on with the card layout, -1 when it is to stop.
int16_t CHECK_CARD_FORMAT();
void RESET_CARD_FORMAT();
void PREVIEW_CARD_FORMAT(WINDOW dialog, const int16_t* flags);

// Line 0 (the title), 1 or 2 of a file's card, as the card layout of the
// settings says, in Windows-1252 and cut as the card can hold it. drive and
// directory are the file system's bytes.
std::string FORMAT_CARD_LINE(const dos_entry& entry, int line, const std::string& drive, const std::string& directory);

// The first limit characters of a name or path as a card line shows it.
std::string shown_card_text(const std::string& bytes, size_t limit);

// The title and the text (lines 1 and 2 with a line break between) of a
// file's card, from its drive and directory texts as shown_card_text gives
// them, so that a directory's text is made once for all its files.
void format_card(const dos_entry& entry, const std::string& shown_drive, const std::string& shown_directory,
                 std::string* title, std::string* text);

// What a card line holds at most: a title is what a Cardfile keeps of it; a
// text line leaves room for both lines within the text that a Cardfile reads
// back, so that Update still finds the first line as it wrote it.
constexpr size_t CARD_TITLE_MAX = 40;
constexpr size_t CARD_TEXT_LINE_MAX = 200;
