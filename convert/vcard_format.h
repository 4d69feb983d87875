// vCard both ways: each card of a Cardfile out as a contact (4.0 of RFC 6350,
// or 3.0 of RFC 2426 for older address books), and contacts of the vCard
// versions 2.1, 3.0 and 4.0 in as cards.
//
// Out: FN is the index line (the first line of the text, or "Card N", when
// the index line is empty, since FN is required); N is split from an index
// line of the form "Family, Given"; lines of the text that are phone
// numbers, e-mail or web addresses (after an optional label such as "Tel:")
// also become TEL, EMAIL and URL; NOTE keeps the whole text; a picture that
// can be decoded becomes PHOTO as PNG. Lines end in CR LF and are folded
// after 75 bytes, never inside a UTF-8 character.
//
// In: the index line is N as "Family, Given" (FN when N is empty); the text
// is the phone numbers, e-mail and web addresses, postal addresses that NOTE
// does not already hold as lines, then NOTE. The first PHOTO (inline in
// base64, or a data: address) becomes the card's picture as the Cardfile's
// kind holds it: black and white, made smaller to fit the card, on MGC; in
// colour on RRG. A photo that cannot be held (a link elsewhere, a picture
// that cannot be read, a second one) is counted with its reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/cardfile_code_page.h"
#include "cards/cardfile_document.h"
#include "convert/format_cards.h"

struct vcard_write_options {
    int version = 4;                            // 4 or 3
    uint16_t code_page = CARDFILE_CODE_PAGE();  // the program's, when the options are made
};

std::string vcard_export(const cardfile_document& document, const vcard_write_options& options);

struct vcard_read_options {
    text_encoding encoding = text_encoding::automatic;  // of text without a CHARSET parameter
    uint16_t code_page = CARDFILE_CODE_PAGE();          // the program's, when the options are made
    cardfile_kind picture_kind = cardfile_kind::mgc;    // of the Cardfile the cards go into, which holds the photos
};

// The cards of every contact in the bytes; counts go into *tally.
std::vector<imported_card> vcard_import(std::string_view bytes, const vcard_read_options& options, import_tally* tally);

// What kind of contact detail a line of a card's text is, with the value
// without its label: 'T' phone, 'E' e-mail, 'U' web address, 0 none.
char vcard_line_kind(std::string_view line, std::string* value);
