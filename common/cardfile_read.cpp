#include "common/cardfile_read.h"

#include "cards/cardfile.h"
#include "common/status_line.h"
#include "toolkit/xvt.h"

void REPORT_CARDFILE_UNOPENED(const std::string& shown_name) {
    XVT_ERROR("Unable to open Cardfile");
    STATUS_NOTHING_READ(shown_name);
}

int16_t READ_CARDFILE_AT(const char* path, int16_t flags, const std::string& shown_name) {
    // Reading a large file takes a moment: the busy cursor shows it, until
    // the event loop next waits for the user.
    WAIT_CURSOR();
    CARDFILE* file = OPEN_CARDFILE(path, 0);
    // A file that does not open is reported and nothing is read.
    if (file == nullptr || file->status != 0) {
        if (file != nullptr) CLOSE_CARDFILE(file);
        REPORT_CARDFILE_UNOPENED(shown_name);
        return -1;
    }
    // Every card into the list; a failed read is reported.
    if (READ_CARDFILE(file, flags) != 0) {
        // A kind of Cardfile that is known but not read is named, so that
        // the user does not take a sound file for a damaged one.
        if (file->kind_refused)
            XVT_ERROR((std::string("This ") + cardfile_kind_name(file->kind) + " cannot be read").c_str());
        else
            XVT_ERROR("Error reading Cardfile");
        CLOSE_CARDFILE(file);
        STATUS_NOTHING_READ(shown_name);
        return -1;
    }
    STATUS_CARDS_READ(file->card_count, shown_name);
    STATUS_TEXTS_CUT(file->texts_cut);
    CLOSE_CARDFILE(file);
    return 0;
}
