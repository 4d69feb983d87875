// The Encoding menu: the Windows code page in which the open Cardfile's bytes
// are shown and edited, chosen per file and remembered for it in the viewer's
// settings, as the recent files are.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QMenu;
class QMenuBar;
class cardfile_document;

// The page chosen in the options of the desktop program (its profile key
// "CodePage"), Windows-1252 unless another Cardfile code page is chosen there.
uint16_t setting_code_page();

// The page remembered for the file at path, or 0 for a file not yet opened.
uint16_t remembered_code_page(const QString& path);
void remember_code_page(const QString& path, uint16_t code_page);

// The page to open a file in: the one remembered for it; for a file opened
// the first time, the detector's confident guess, else the setting.
// guessed, when given, says whether the guess decided.
uint16_t code_page_for(const QString& path, const cardfile_document& document, bool* guessed = nullptr);

// Adds the menu, one checkable item per Cardfile code page; choose is called
// with the page the user picks, and current tells which page to check each
// time the menu opens.
QMenu* add_encoding_menu(QMenuBar* bar, std::function<uint16_t()> current, std::function<void(uint16_t)> choose);
