// The dBASE import: the selected fields of every record make one card.
#include "convert/dbf_import.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "cards/card_list.h"
#include "common/settings.h"
#include "common/status_line.h"
#include "convert/conversion_progress.h"
#include "convert/dbf_reader.h"
#include "quarn/quarn.h"
#include "resources/ids.h"
#include "toolkit/xvt.h"

namespace {

// What every way out of the import after the progress dialog shares: the
// file closed, the dialog gone, then the message, and the status line saying
// why nothing was saved.
struct dbf_import_run {
    std::string name;
    std::unique_ptr<PROGRESS_DIALOG> progress;
    std::unique_ptr<progress_pace> pace;
    DBF_FILE* file = nullptr;
    // The cards go into the list together once the reading ends, on every
    // way out, as if each had been added as its record was read.
    CARD_BATCH cards;

    ~dbf_import_run() { end(); }

    void end() {
        if (file != nullptr) DBF_CLOSE(file);
        file = nullptr;
        pace.reset();
        progress.reset();
        cards.insert();
    }

    // detail, when given, goes on a line of its own under the message.
    int16_t fail(int16_t message, const std::string& detail = std::string()) {
        end();
        if (detail.empty()) {
            ERROR(message);
        } else {
            char text[200] = "";
            if (GET_RES_STR(message, text, sizeof text) == nullptr)
                std::snprintf(text, sizeof text, "Error %d", message);
            XVT_ERROR((std::string(text) + "\n" + detail).c_str());
        }
        // A file cut short was read in part; any other refusal read nothing
        // from it.
        if (message == STR_DBF_READ_ERROR)
            STATUS_NOTHING_SAVED((name + " could not be read to its end").c_str());
        else
            STATUS_NOTHING_READ(name);
        return -1;
    }

    int16_t cancelled() {
        end();
        STATUS_NOTHING_SAVED("the conversion was cancelled");
        return -1;
    }
};

// Appends at most room bytes of value to text, which has room for them; the
// number of bytes appended.
size_t append_cut(char* text, const char* value, size_t room) {
    const size_t at = std::strlen(text);
    const size_t n = strnlen(value, room);
    std::memcpy(text + at, value, n);
    text[at + n] = '\0';
    return n;
}

// The replaced characters among the first taken bytes of a field: trimming
// removes only white space, so each of them stays in the card.
long replaced_in(const DBF_FILE* file, int16_t index, size_t taken) {
    long n = 0;
    for (uint8_t at : file->fields[index].replaced_at)
        if (at < taken) ++n;
    return n;
}

}  // namespace

void DBF_RECORD_CARD(const DBF_FILE* file, const int16_t* selected, int count, char* title, char* text,
                     long* replaced) {
    long replaced_here = 0;
    // Title: at most 40 characters, without trailing white space.
    title[0] = '\0';
    size_t taken = append_cut(title, DBF_FIELD_VALUE(file, selected[0]), DBF_TITLE_CHARS);
    replaced_here += replaced_in(file, selected[0], taken);
    STRRTRIM(title);
    // Text: each field on a line of its own. Trimming the whole text
    // also takes the CR LF that ended it so far, so a blank field after a
    // filled one adds no line.
    text[0] = '\0';
    for (int i = 1; i < count; ++i) {
        const int room = DBF_TEXT_CHARS - static_cast<int>(std::strlen(text));
        if (room <= 0) break;
        taken = append_cut(text, DBF_FIELD_VALUE(file, selected[i]), static_cast<size_t>(room));
        replaced_here += replaced_in(file, selected[i], taken);
        STRRTRIM(text);
        std::strcat(text, "\r\n");
    }
    if (replaced != nullptr) *replaced += replaced_here;
}

int16_t DBF_IMPORT(const char* name) {
    dbf_import_run run;
    run.name = name;
    // The progress dialog counts the records.
    run.progress.reset(new (std::nothrow) PROGRESS_DIALOG(CONVERSION_PROGRESS_DIALOG, CONVERSION_PROGRESS_TEXT));
    if (!run.progress) return run.fail(STR_OUT_OF_MEMORY);
    run.pace = std::make_unique<progress_pace>(run.progress.get());
    // A file that cannot be opened, or whose header is refused.
    run.file = DBF_OPEN(name);
    if (DBF_STATUS(run.file) != 0) return run.fail(STR_DBF_OPEN_ERROR);
    // Every name is looked up before the count is judged, so a name that
    // no field has is reported even among too many.
    int16_t selected[DBF_MAX_FIELDS] = {};
    int count = 0;
    for (SLIST_ELT e = SLIST_FIRST(settings->dbf_fields); e != nullptr; e = SLIST_NEXT(settings->dbf_fields, e)) {
        const char* field_name = SLIST_GET(settings->dbf_fields, e, nullptr);
        // An empty name, as an empty DBFFields key gives, names no field and
        // is no choice of one: it is passed over, so that an empty list says
        // to choose fields rather than that a field is missing.
        if (field_name == nullptr || *field_name == '\0') continue;
        // A name that no field has is named in the message.
        const int16_t index = DBF_FIND_FIELD(run.file, field_name);
        if (index == -1) return run.fail(STR_DBF_FIELD_NOT_FOUND, field_name);
        // At most 50 names.
        if (count < DBF_MAX_FIELDS) selected[count] = index;
        ++count;
        if (count > DBF_MAX_FIELDS) return run.fail(STR_TOO_MANY_DBF_FIELDS);
    }
    // At least one name.
    if (count == 0) return run.fail(STR_NO_DBF_FIELDS);
    // A header that counts more records than the file holds fails now, as it
    // would at its first missing record, without building cards to drop.
    if (!DBF_RECORDS_PRESENT(run.file)) return run.fail(STR_DBF_READ_ERROR);
    // Record numbers run in 32 bits, so files of more than 32,767
    // records are read whole.
    char title[DBF_TITLE_CHARS + 1];
    char text[DBF_TEXT_CHARS + 3];
    const uint32_t records = DBF_RECORD_COUNT(run.file);
    long replaced = 0;
    for (uint32_t j = 0; j < records; ++j) {
        // The number shown counts from 0.
        if (update_conversion_progress(*run.pace, static_cast<int32_t>(j)) != 0) return run.cancelled();
        // A record cut short, or beyond the end of the file.
        if (DBF_READ_RECORD(run.file, j) != 0) return run.fail(STR_DBF_READ_ERROR);
        // Deleted records are imported like live ones.
        DBF_RECORD_CARD(run.file, selected, count, title, text, &replaced);
        // The card goes into the list in title order.
        run.cards.add(title, text);
    }
    // Every record was read. The window ends on the last record's number; a
    // Cancel pressed while the last records were read still counts.
    if (records > 0 && show_conversion_count(*run.pace, static_cast<int32_t>(records - 1)) != 0) return run.cancelled();
    run.end();
    // The save that follows says how many characters became '?'.
    STATUS_CHARACTERS_REPLACED(replaced);
    return 0;
}
