// The dBASE options dialog (DLG_DBF_OPTIONS): the dBASE fields that make a card, the first the title, the
// others the lines of the text.
#include <cstring>

#include "bytes/ascii_fold.h"
#include "common/options_dialog.h"
#include "common/settings.h"
#include "convert/dbf_import.h"
#include "convert/dbf_reader.h"
#include "quarn/quarn.h"
#include "resources/ids.h"
#include "toolkit/xvt.h"

namespace {

enum : int16_t {
    ctl_title_preview = 21,
    ctl_text_preview = 22,
    ctl_fields = 101,
    ctl_file_fields = 102,
    ctl_add = 111,
    ctl_del = 112,
    ctl_read_fields = 113,
    ctl_add_picked = 114,
};

constexpr int16_t file_chosen = 2;

void add_field(WINDOW dialog) {
    char buffer[64] = "";
    // An empty name would make every conversion fail: it is not kept.
    if (GET_STR_RESPONSE("Field name to add", buffer, sizeof buffer) != nullptr && buffer[0] != '\0') {
        // Field names are in capitals in dBASE files.
        for (char* c = buffer; *c != '\0'; ++c) *c = ascii_upper(*c);
        WIN_LIST_ADD(GET_CTL_WINDOW(dialog, ctl_fields), -1, buffer);
    }
    DBF_PREVIEW(dialog);
}

// The names of a dBASE file that the user picks, in the file's order, so
// that they need not be typed from memory.
void read_file_fields(WINDOW dialog) {
    S_FILESPEC spec;
    spec.name.clear();
    spec.type = "dbf";
    GET_DEFAULT_DIR(&spec.dir);
    if (OPEN_FILE_DLG(&spec, "dBASE file to read the fields of") != file_chosen) return;
    // Opened by its bare name in its own directory, as the import opens it.
    SAVE_DIR();
    DBF_FILE* file = CHG_DIR(&spec.dir) ? DBF_OPEN(spec.name.c_str()) : nullptr;
    RESTORE_DIR();
    if (DBF_STATUS(file) != 0) {
        DBF_CLOSE(file);
        ERROR(STR_DBF_OPEN_ERROR);
        return;
    }
    WINDOW list = GET_CTL_WINDOW(dialog, ctl_file_fields);
    WIN_LIST_CLEAR(list);
    for (int16_t i = 0; i < file->field_count; ++i) {
        char name[sizeof file->fields[i].name + 1] = {};
        std::memcpy(name, file->fields[i].name, sizeof file->fields[i].name);
        if (name[0] != '\0') WIN_LIST_ADD(list, -1, name);
    }
    DBF_CLOSE(file);
    if (WIN_LIST_COUNT_ALL(list) > 0) WIN_LIST_SET_SEL(list, 0, 1);
}

// The picked name goes at the end of the list, as it stands in the file.
void add_picked_field(WINDOW dialog) {
    WINDOW picks = GET_CTL_WINDOW(dialog, ctl_file_fields);
    const int index = WIN_LIST_GET_SEL_INDEX(picks);
    char name[81] = "";
    if (index != -1 && WIN_LIST_GET_ELT(picks, index, name, sizeof name) != nullptr && name[0] != '\0')
        WIN_LIST_ADD(GET_CTL_WINDOW(dialog, ctl_fields), -1, name);
    DBF_PREVIEW(dialog);
}

void delete_field(WINDOW dialog) {
    WINDOW list = GET_CTL_WINDOW(dialog, ctl_fields);
    const int index = WIN_LIST_GET_SEL_INDEX(list);
    if (index != -1) WIN_LIST_DELETE(list, index);
    WIN_LIST_SET_SEL(list, 0, 1);
    DBF_PREVIEW(dialog);
}

SETTINGS* options_of(WINDOW dialog) { return reinterpret_cast<SETTINGS*>(GET_APP_DATA(dialog)); }

void show_dbf_options(WINDOW dialog) {
    const SETTINGS* options = options_of(dialog);
    WINDOW list = GET_CTL_WINDOW(dialog, ctl_fields);
    WIN_LIST_CLEAR(list);
    // The names kept, without the empty one that an empty DBFFields
    // key gives: the list starts empty then.
    for (SLIST_ELT e = SLIST_FIRST(options->dbf_fields); e != nullptr; e = SLIST_NEXT(options->dbf_fields, e)) {
        const char* name = SLIST_GET(options->dbf_fields, e, nullptr);
        if (name != nullptr && *name != '\0') WIN_LIST_ADD(list, -1, name);
    }
    DBF_PREVIEW(dialog);
}

bool take_dbf_options(WINDOW dialog) {
    SETTINGS* options = options_of(dialog);
    // The old list goes only once the new one is there.
    if (SLIST fields = WIN_LIST_GET_ALL(GET_CTL_WINDOW(dialog, ctl_fields))) {
        SLIST_DISPOSE(options->dbf_fields);
        options->dbf_fields = fields;
    }
    return true;
}

void dbf_options_control(WINDOW dialog, int16_t id) {
    switch (id) {
    case ctl_add: add_field(dialog); break;
    case ctl_del: delete_field(dialog); break;
    case ctl_read_fields: read_file_fields(dialog); break;
    case ctl_add_picked: add_picked_field(dialog); break;
    }
}

constexpr OPTIONS_DIALOG dbf_options = {TOPIC_DBF_OPTIONS, show_dbf_options, take_dbf_options, nullptr,
                                        dbf_options_control};

}  // namespace

void DBF_PREVIEW(WINDOW dialog) {
    WINDOW fields = GET_CTL_WINDOW(dialog, ctl_fields);
    const int n = WIN_LIST_COUNT_ALL(fields);
    char name[81];
    WINDOW title = GET_CTL_WINDOW(dialog, ctl_title_preview);
    WIN_LIST_CLEAR(title);
    if (n >= 1 && WIN_LIST_GET_ELT(fields, 0, name, sizeof name) != nullptr) WIN_LIST_ADD(title, -1, name);
    WINDOW text = GET_CTL_WINDOW(dialog, ctl_text_preview);
    WIN_LIST_CLEAR(text);
    for (int i = 1; i < n; ++i)
        if (WIN_LIST_GET_ELT(fields, i, name, sizeof name) != nullptr) WIN_LIST_ADD(text, -1, name);
}

void DBF_OPTIONS_DLG() {
    CREATE_RES_DIALOG(WD_MODAL, DLG_DBF_OPTIONS, -1, OPTIONS_DIALOG_EH<dbf_options>,
                      reinterpret_cast<APPL_DATA>(settings));
}
