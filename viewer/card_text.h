// Titles and texts between the file's Windows-1252 bytes and the Unicode
// that the widgets edit. Lines are separated by CR LF in the file and by LF
// in the editor.
#pragma once

#include <QString>
#include <string>

#include "cards/cardfile_document.h"

QString decode_card_text(cardfile_kind kind, const std::string& stored);
// The stored form; only for text that card_text_refusal accepts.
std::string encode_card_text(cardfile_kind kind, const QString& text);

// Why a title or text cannot be stored as it stands, in a sentence for the
// user, or an empty string when it can. max_chars is the limit of the field.
// With before, the text that an edit changed: what the file already held
// (a zero byte, a text past the limit) is let stand, so that the user can
// still edit the card and shorten it, as long as the edit does not add to it.
QString card_text_refusal(cardfile_kind kind, const QString& text, size_t max_chars, bool is_title,
                          const QString* before = nullptr);
