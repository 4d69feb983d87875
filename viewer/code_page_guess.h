// A guess at the Windows code page of a Cardfile that has not been opened
// before, from its titles and texts: the file does not say which page it was
// written in.
#pragma once

#include <cstdint>
#include <string>

#include "cards/cardfile_document.h"

// The Cardfile code page that the detector names for these bytes, or 0 when
// it is not confident: too few bytes beyond ASCII to tell, no answer, an
// answer that is no Cardfile code page, or one in which some of the bytes
// mean nothing.
uint16_t guess_code_page(const std::string& text);

// The same for the titles and texts of a document, each line apart.
uint16_t guess_code_page(const cardfile_document& document);
