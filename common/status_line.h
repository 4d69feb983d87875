// The task window's status line: what the last command did, in one line.
// The common open and save steps report here, so every command that reads
// or saves Cardfiles through them tells the user without code of its own.
#pragma once

#include <string>
#include <vector>

// "1,234 cards read from a.crd"
void STATUS_CARDS_READ(long cards, const std::string& file_name);
// Texts that a read kept only in part: "; 2 texts were cut to their first
// 440 bytes" follows every later report of the same command, so the line
// that ends it still says so. Counts add up over the files of a command.
void STATUS_TEXTS_CUT(long texts);
// Characters that an import turned into '?' because a Cardfile cannot hold
// them: "; 3 characters that a Cardfile cannot hold became ?" follows the
// later reports of the command in the same way.
void STATUS_CHARACTERS_REPLACED(long characters);
// A command starts: what the one before noted is dropped.
void STATUS_COMMAND_STARTS();
// "Nothing was read" when no Cardfile was chosen; "Nothing was read from
// a.crd" when it could not be opened or read.
void STATUS_NOTHING_READ(const std::string& file_name);
// "Nothing was read from a.txt: permission denied"
void STATUS_NOTHING_READ(const std::string& file_name, const std::string& reason);
// "1,300 cards saved in merged.crd and merged2.crd", followed by
// "; 40 cards were not saved" when the save stopped before the end. More
// than three files are given by their number, the first and the last:
// "100,000 cards saved in 80 Cardfiles, big.crd to big80.crd".
void STATUS_CARDS_SAVED(long cards, const std::vector<std::string>& file_names, long not_saved);
// "1,260 cards saved in a.crd; b.crd could not be written", or "Nothing was
// saved: a.crd could not be written" when no file was finished before.
// reason, where known, follows the failure after a colon, in the system's words.
void STATUS_SAVE_FAILED(long cards, const std::vector<std::string>& file_names, const std::string& failed_name,
                        const std::string& reason = "");
// "Nothing was saved", with the reason after a colon when one is given.
void STATUS_NOTHING_SAVED(const char* reason);
// That no Cardfile viewer could be started: added to the report of the save
// that offered it, or the whole line after "Run Cardfile".
void STATUS_NO_VIEWER(bool after_save);
// "Run Cardfile" started a viewer: "A Cardfile viewer was started", in
// place of what the line said before (that none could be, maybe).
void STATUS_VIEWER_STARTED();
// The conversions to a text file and to the clipboard, which write no
// Cardfile: "1,234 cards written to a.txt", "Nothing was written: a.txt
// could not be written", "12 cards copied to the clipboard", "Nothing was
// copied: the Cardfile holds no card", "Nothing was pasted: the clipboard
// holds no text".
void STATUS_CARDS_WRITTEN(long cards, const std::string& file_name);
void STATUS_NOTHING_WRITTEN(const std::string& file_name);
void STATUS_CARDS_COPIED(long cards);
void STATUS_NOTHING_COPIED(const char* reason);
void STATUS_NOTHING_PASTED(const char* reason);

// What an import had to change to fit the cards into a Cardfile ("2 index
// lines cut to 40 characters ..."): follows every later report of the same
// command, as the note of cut texts does. "" adds nothing.
void STATUS_IMPORT_NOTE(const std::string& note);
// A line of a command's own, for what the reports above do not cover.
void STATUS_TEXT(const std::string& text);

// "1 card", "1,300 cards": the count as the status line and its questions
// write it.
std::string cards_text(long cards);
