// CONVERT_TO_CARDFILE: asks which kind of file to convert and which file,
// reads it into the card list with the importer of that kind and saves the
// cards.
#include "cards/card_list.h"
#include "common/open_save_loop.h"
#include "common/options_dialog.h"
#include "common/settings.h"
#include "convert/convert.h"
#include "quarn/quarn.h"
#include "resources/ids.h"
#include "toolkit/xvt.h"

namespace {

constexpr int16_t file_chosen = 2;

enum : int16_t {
    ctl_first_kind = 10,  // 10 delimited text, 11 PhoneBook, 12 dBASE, 13 CSV, 14 vCard, 15 JSON
};
constexpr int16_t kind_count = 6;

using importer = int16_t (*)(const char* name);

struct conversion_kind {
    const char* type;  // given to the open dialog
    importer import;
};

const conversion_kind kinds[kind_count] = {
    {"txt", TEXT_IMPORT}, {"pbk", PBK_IMPORT},   {"dbf", DBF_IMPORT},
    {"csv", CSV_IMPORT},  {"vcf", VCARD_IMPORT}, {"json", JSON_IMPORT},
};

bool valid_kind(int16_t kind) { return kind >= 0 && kind < kind_count; }

void show_conversion_type(WINDOW dialog) {
    // Only a hand-edited profile holds another kind; the dialog then
    // proposes the first rather than none.
    UPDATE_RADIO_BUTTONS(dialog, ctl_first_kind, kind_count,
                         int16_t(ctl_first_kind + (valid_kind(settings->convert_type) ? settings->convert_type : 0)));
}

bool take_conversion_type(WINDOW dialog) {
    settings->convert_type = GET_RADIO_BUTTON(dialog, ctl_first_kind, kind_count);
    // Kept at once: the import that follows may take long.
    settings->SAVE();
    *reinterpret_cast<int16_t*>(GET_APP_DATA(dialog)) = CTL_OK;
    return true;
}

void cancel_conversion_type(WINDOW dialog) { *reinterpret_cast<int16_t*>(GET_APP_DATA(dialog)) = CTL_CANCEL; }

void conversion_type_control(WINDOW dialog, int16_t id) {
    if (id >= ctl_first_kind && id < ctl_first_kind + kind_count)
        UPDATE_RADIO_BUTTONS(dialog, ctl_first_kind, kind_count, id);
}

constexpr OPTIONS_DIALOG conversion_type = {TOPIC_CONVERSION_TYPE, show_conversion_type, take_conversion_type,
                                            cancel_conversion_type, conversion_type_control};

}  // namespace

int16_t CONVERSION_TYPE_DLG() {
    int16_t answer = CTL_CANCEL;  // a close from the frame counts as Cancel
    CREATE_RES_DIALOG(WD_MODAL, DLG_CONVERSION_TYPE, -1, OPTIONS_DIALOG_EH<conversion_type>,
                      reinterpret_cast<APPL_DATA>(&answer));
    return answer == CTL_OK ? settings->convert_type : int16_t(-1);
}

int16_t IMPORT_FILE(const S_FILESPEC* spec, int16_t kind) {
    if (!valid_kind(kind)) return -1;
    SAVE_DIR();
    // The importers open the file by its bare name: when its directory
    // cannot be made current, that name would reach some other file.
    int16_t result = CHG_DIR(&spec->dir) ? kinds[kind].import(spec->name.c_str()) : int16_t(-1);
    RESTORE_DIR();
    return result;
}

void CONVERT_TO_CARDFILE(WINDOW) {
    // Which kind of file.
    int16_t kind = CONVERSION_TYPE_DLG();
    if (!valid_kind(kind)) return;
    // Which file, starting in the default directory with an empty name.
    S_FILESPEC spec;
    spec.name.clear();
    spec.type = kinds[kind].type;
    GET_DEFAULT_DIR(&spec.dir);
    if (OPEN_FILE_DLG(&spec, "File to Convert") != file_chosen) return;
    // Read it, save what it gave, and empty the list whatever happened.
    if (IMPORT_FILE(&spec, kind) == 0) SAVE_CARDS(1);
    CLEAR_CARDS();
}
