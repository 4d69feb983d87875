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
    bool bytes_written = false;  // write: WRITE_CARDFILE_BYTES went through, the commit is to come
    ~CARDFILE();
};

CARDFILE* OPEN_CARDFILE(const char* path, int16_t mode);  // 0 read, 1 write
CARDFILE* OPEN_CONTINUATION(const char* path, CARD* start);
void CLOSE_CARDFILE(CARDFILE* file);
int16_t READ_CARDFILE(CARDFILE* file, int16_t flags);
// Writes the selected cards from file->next_card on (from the first when
// none), at most 1,260, and puts the file in place: 0 when they were all,
// -2 when more remain (file->next_card then names the first of them), -1
// on a failure, with error or fault telling why; an older file of the name
// is then kept whole.
int16_t WRITE_CARDFILE(CARDFILE* file);
// WRITE_CARDFILE in two steps, so that a save of many files writes the next
// one while the system puts the last ones on disk: the bytes, with their
// way to disk started (WRITE_CARDFILE's result; file->next_card already
// names where the next file begins, though this one is not yet in place),
// then the commit that puts the file in place (0, or -1 as WRITE_CARDFILE
// fails). A file closed before its commit leaves nothing behind.
int16_t WRITE_CARDFILE_BYTES(CARDFILE* file);
int16_t COMMIT_CARDFILE(CARDFILE* file);
