// Titles and texts between the file's bytes, in the document's Windows code
// page, and the Unicode that the widgets edit. Lines are separated by CR LF in the file as Cardfile
// writes it, and by LF in the editor; a lone CR or LF of a file is a line
// break as well.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "cards/cardfile_document.h"

// The code page as the user sees it: "Windows-1251 (Cyrillic)".
QString code_page_label(uint16_t code_page);

// The stored bytes as Unicode, each line break (CR LF, a lone CR or LF) as
// one LF; every other byte keeps its character, a no-break space included.
QString decode_card_text(cardfile_kind kind, uint16_t code_page, const std::string& stored);
// The stored form, each LF as CR LF; only for text that card_text_refusal
// accepts.
std::string encode_card_text(cardfile_kind kind, uint16_t code_page, const QString& text);

// The text as the plain-text editor gives it back (QPlainTextEdit's
// toPlainText), which turns a no-break space into a space.
QString editor_form(const QString& text);

// The bytes of an edit: edited is the editor's text after the user changed
// it, stored the bytes the card held before. Only what the user changed is
// encoded anew; every byte around it stays as it was (a no-break space, a lone
// CR or LF), unless it can no longer be told apart from what was typed beside
// it, when the line break next to the change takes the form CR LF.
std::string splice_card_text(cardfile_kind kind, uint16_t code_page, const std::string& stored, const QString& edited);

// Why a title or text cannot be stored as it stands, in a sentence for the
// user, or an empty string when it can. max_chars is the limit of the field.
// With before, the text that an edit changed: what the file already held
// (a zero byte, a text past the limit) is let stand, so that the user can
// still edit the card and shorten it, as long as the edit does not add to it.
QString card_text_refusal(cardfile_kind kind, uint16_t code_page, const QString& text, size_t max_chars, bool is_title,
                          const QString* before = nullptr);
