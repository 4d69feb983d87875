// Windows Cardfile files (".crd"): reading one of signature "MGC" or "RRG"
// into the card list, and writing the selected cards as "MGC", at most 1,260
// to a file.
#pragma once

#include <cstdint>
#include <memory>

#include "cards/card_list.h"
#include "cards/card_object.h"
#include "cards/cardfile_layout.h"

class byte_stream;  // cards/byte_stream.h

struct CARDFILE {
    std::unique_ptr<byte_stream> stream;      // none when the file did not open
    int16_t status = -1;                      // 0 opened, -1 not
    int16_t card_count = 0;                   // read: N from the header
    cardfile_kind kind = cardfile_kind::mgc;  // read: the kind its signature names
    bool kind_refused = false;                // read: a kind that is not read (DKO)
    CARD* next_card = nullptr;                // write: where the next write begins
    long texts_cut = 0;                       // read: texts longer than CARDFILE_MAX_TEXT, kept in part
    // write: why the file did not open or was not written, so that the user
    // is told: the system's error number at the failing call, or, where no
    // call failed, the card store's own reason (none while nothing failed).
    int error = 0;
    const char* fault = nullptr;
    ~CARDFILE();
};

CARDFILE* OPEN_CARDFILE(const char* path, int16_t mode);  // 0 read, 1 write
CARDFILE* OPEN_CONTINUATION(const char* path, CARD* start);
void CLOSE_CARDFILE(CARDFILE* file);
int16_t READ_CARDFILE(CARDFILE* file, int16_t flags);
int16_t WRITE_CARDFILE(CARDFILE* file);
