// The ordinals of libquarn. The ordinals, not the names, are the interface:
// the program binds each one and checks that its entry has the form it calls.
#include <vector>

#include "quarn/library_entry.h"
#include "quarn/quarn_entries.h"

namespace {

struct export_row {
    int16_t ordinal;
    const char* name;
    const char* symbol;
    std::string signature;
    void (*entry)();
};

// The signature is taken from the entry's own type, so a row cannot claim a
// form that its entry does not have.
template <class F>
export_row row(int16_t ordinal, const char* name, const char* symbol, F entry) {
    return {ordinal, name, symbol, quarn_signature(entry), reinterpret_cast<void (*)()>(entry)};
}

#define QUARN_ROW(ordinal, name, entry) row(ordinal, name, #entry, &entry)

const std::vector<export_row>& rows() {
    static const std::vector<export_row> table = {
        QUARN_ROW(1, "WEP", WEP),
        QUARN_ROW(2, "PROGRESS_DIALOG_EH", PROGRESS_DIALOG_EH),
        QUARN_ROW(3, "RES_MESSAGE_BOX_EH", RES_MESSAGE_BOX_EH),
        QUARN_ROW(4, "PROGRESS_DIALOG::UPDATE", PROGRESS_DIALOG_UPDATE),
        QUARN_ROW(5, "PROGRESS_DIALOG::~PROGRESS_DIALOG", PROGRESS_DIALOG_DESTROY),
        QUARN_ROW(6, "PROGRESS_DIALOG::PROGRESS_DIALOG", PROGRESS_DIALOG_CREATE),
        QUARN_ROW(7, "INITFILE::PUTSTRING", INITFILE_PUTSTRING),
        QUARN_ROW(8, "INITFILE::PUTINT", INITFILE_PUTINT),
        QUARN_ROW(9, "INITFILE::GETSTRING", INITFILE_GETSTRING),
        QUARN_ROW(10, "INITFILE::GETINT", INITFILE_GETINT),
        QUARN_ROW(11, "INITFILE::~INITFILE", INITFILE_DESTROY),
        QUARN_ROW(12, "INITFILE::INITFILE", INITFILE_CREATE_FILE),
        QUARN_ROW(13, "INITFILE::INITFILE", INITFILE_CREATE),
        QUARN_ROW(14, "HELP::SHOW", HELP_SHOW),
        QUARN_ROW(15, "HELP::~HELP", HELP_DESTROY),
        QUARN_ROW(16, "HELP::HELP", HELP_CREATE),
        QUARN_ROW(17, "STRRTRIM", STRRTRIM),
        QUARN_ROW(18, "STRING_MATCH", STRING_MATCH),
        QUARN_ROW(19, "FILESPEC_TO_STR", FILESPEC_TO_STR),
        QUARN_ROW(20, "RUN_TASK", RUN_TASK),
        QUARN_ROW(21, "GET_RADIO_BUTTON", GET_RADIO_BUTTON),
        QUARN_ROW(22, "UPDATE_RADIO_BUTTONS", UPDATE_RADIO_BUTTONS),
        QUARN_ROW(23, "FILENAME_WILDCARD_MATCH", FILENAME_WILDCARD_MATCH),
        QUARN_ROW(24, "RES_MESSAGE_BOX", RES_MESSAGE_BOX),
        QUARN_ROW(25, "FATAL_ERROR", FATAL_ERROR),
        QUARN_ROW(26, "ERROR", ERROR),
    };
    return table;
}

}  // namespace

const QUARN_EXPORT_TABLE* quarn_export_table() {
    static const std::vector<QUARN_EXPORT> exports = [] {
        std::vector<QUARN_EXPORT> out;
        for (const export_row& r : rows())
            out.push_back({r.ordinal, r.name, r.symbol, r.signature.c_str(), r.entry});
        return out;
    }();
    static const QUARN_EXPORT_TABLE table = {quarn_load_status(), static_cast<int16_t>(exports.size()),
                                             exports.data()};
    return &table;
}
