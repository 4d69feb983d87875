// The commands of the "&Convert" menu and the two clipboard commands of the
// "&Edit" menu: cards from delimited text, PhoneBook and dBASE files and from
// the clipboard, and cards out to delimited text and to the clipboard.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/xvt.h"

class byte_stream;

// Menu 21001: asks for the kind and the file, imports it and saves the cards.
void CONVERT_TO_CARDFILE(WINDOW task);
// DLG_CONVERSION_TYPE: the kind 0, 1 or 2 chosen with OK, or -1.
int16_t CONVERSION_TYPE_DLG();
// Runs the importer of the kind on the chosen file, inside its directory.
int16_t IMPORT_FILE(const S_FILESPEC* spec, int16_t kind);

// The importers share one contract: they take the bare name of the file in
// the current directory, add one card per line, entry or record with
// ADD_CARD, show their progress in DLG_PROGRESS, and return 0 when the cards
// are to be saved, -1 when not.
int16_t TEXT_IMPORT(const char* name);
int16_t PBK_IMPORT(const char* name);
int16_t DBF_IMPORT(const char* name);
// CSV and vCard files give cards as the others do (CSV after dialog 1460);
// a JSON document rebuilds and saves its own Cardfile, and returns -1 so that
// nothing is saved again.
int16_t CSV_IMPORT(const char* name);
int16_t VCARD_IMPORT(const char* name);
int16_t JSON_IMPORT(const char* name);

// Menu 21002: writes the cards of a Cardfile as a delimited text file.
void CONVERT_FROM_CARDFILE(WINDOW task);
int16_t TEXT_EXPORT();
// DLG_CONVERSION_TARGET: the kind to write, 0 delimited text, 1 CSV, 2 vCard, 3 JSON,
// 4 HTML, 5 pictures, chosen with OK; or -1.
int16_t CONVERSION_TARGET_DLG();
// Asks for a Cardfile and the file to create, and writes it in that kind (1 to 5).
void FORMAT_EXPORT(int16_t target);
int16_t WRITE_TEXT_FILE(const char* name, unsigned char delimiter);
// The same lines into any byte stream (standard output, for one), committed
// at the end: 0, or -1 when a write or the commit failed.
int16_t WRITE_TEXT_STREAM(std::unique_ptr<byte_stream> stream, unsigned char delimiter);
// CMD_TEXT_OPTIONS: DLG_TEXT_OPTIONS on the settings.
void TEXT_OPTIONS_DLG();

// Menus 32515 and 32516.
void COPY_TO_CLIPBOARD();
int16_t PUT_CARDS_ON_CLIPBOARD(unsigned char delimiter);
void PASTE_FROM_CLIPBOARD();
