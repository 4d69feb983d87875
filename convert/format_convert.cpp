// The formats of today's programs in the Convert menu: CSV and vCard files
// into cards, a JSON document back into the Cardfile it came from, and the
// cards of a Cardfile out to CSV, vCard, JSON, HTML or picture files.
#include <cstdio>
#include <string>
#include <vector>

#include "bytes/cardfile_code_page.h"
#include "cards/card_list.h"
#include "common/open_save_loop.h"
#include "common/options_dialog.h"
#include "common/settings.h"
#include "common/status_line.h"
#include "convert/convert.h"
#include "convert/format_files.h"
#include "quarn/quarn.h"
#include "resources/ids.h"
#include "toolkit/xvt.h"

namespace {

constexpr int16_t file_chosen = 2;

std::string path_of(const S_FILESPEC& spec) {
    return spec.dir.path.empty() || spec.dir.path == "/" ? spec.dir.path + spec.name : spec.dir.path + "/" + spec.name;
}

// The cards an import made, into the card list, and what fitting them cost
// onto the status line.
void add_cards(const std::vector<imported_card>& cards, const import_tally& tally) {
    for (const imported_card& card : cards) ADD_IMPORTED_CARD(card);
    STATUS_IMPORT_NOTE(tally_text(tally));
}

// ---- The CSV import dialog (DLG_CSV_IMPORT): how the rows of a CSV file become cards ----

enum : int16_t {
    ctl_comma = 10,      // 10 comma, 11 semicolon, 12 tab
    ctl_automatic = 13,  // 13 automatic, 14 UTF-8, 15 the code page
    ctl_header = 20,
    ctl_title_column = 21,
    ctl_text_columns = 22,
    ctl_preview = 23,
    ctl_preview_list = 30,
};

struct csv_choice {
    const std::string* bytes;
    csv_read_options options;
    int16_t answer = CTL_CANCEL;
};

const char separators[3] = {',', ';', '\t'};

// Column numbers as the user counts them, from 1; false on anything else.
bool parse_columns(const char* text, std::vector<size_t>* columns) {
    columns->clear();
    std::string item;
    for (const char* c = text;; ++c) {
        if (*c == ',' || *c == ' ' || *c == '\0') {
            if (!item.empty()) {
                if (item.size() > 4) return false;
                const int n = std::stoi(item);
                if (n < 1) return false;
                columns->push_back(size_t(n - 1));
                item.clear();
            }
            if (*c == '\0') return true;
        } else if (*c >= '0' && *c <= '9') {
            item.push_back(*c);
        } else {
            return false;
        }
    }
}

// The options as the dialog shows them; false when a column is not a number.
bool read_choice(WINDOW dialog, csv_read_options* options) {
    options->separator = separators[GET_RADIO_BUTTON(dialog, ctl_comma, 3)];
    const int16_t set = GET_RADIO_BUTTON(dialog, ctl_automatic, 3);
    options->encoding = set == 1 ? text_encoding::utf8 : set == 2 ? text_encoding::code_page : text_encoding::automatic;
    options->header = GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, ctl_header)) != 0;
    char buffer[64] = "";
    std::vector<size_t> title;
    GET_TITLE(GET_CTL_WINDOW(dialog, ctl_title_column), buffer, sizeof buffer);
    if (!parse_columns(buffer, &title) || title.size() != 1) return false;
    options->title_column = title[0];
    GET_TITLE(GET_CTL_WINDOW(dialog, ctl_text_columns), buffer, sizeof buffer);
    return parse_columns(buffer, &options->text_columns);
}

void show_preview(WINDOW dialog, const csv_choice& choice) {
    WINDOW list = GET_CTL_WINDOW(dialog, ctl_preview_list);
    WIN_LIST_CLEAR(list);
    csv_read_options options = choice.options;
    if (!read_choice(dialog, &options)) {
        WIN_LIST_ADD(list, -1, "Columns are numbers from 1, separated by commas");
        return;
    }
    const csv_table table = csv_parse(*choice.bytes, options);
    import_tally tally;
    const std::vector<imported_card> cards = csv_cards(table, options, &tally);
    for (size_t k = 0; k < cards.size() && k < 8; ++k) {
        // The text's lines run on after the index line, each break a slash.
        std::string line = cards[k].title + "  |  ";
        for (char c : cards[k].text) {
            if (c == '\r') continue;
            line += c == '\n' ? std::string(" / ") : std::string(1, c);
        }
        WIN_LIST_ADD(list, -1, line.c_str());
    }
    if (cards.empty()) WIN_LIST_ADD(list, -1, "(no card)");
}

csv_choice* csv_choice_of(WINDOW dialog) { return reinterpret_cast<csv_choice*>(GET_APP_DATA(dialog)); }

void show_csv_import(WINDOW dialog) {
    csv_choice* choice = csv_choice_of(dialog);
    const char separator = choice->options.separator;
    UPDATE_RADIO_BUTTONS(dialog, ctl_comma, 3, int16_t(ctl_comma + (separator == ';' ? 1 : separator == '\t' ? 2 : 0)));
    UPDATE_RADIO_BUTTONS(dialog, ctl_automatic, 3, ctl_automatic);
    WIN_CHECK_BOX(GET_CTL_WINDOW(dialog, ctl_header), choice->options.header ? 1 : 0);
    SET_TITLE(GET_CTL_WINDOW(dialog, ctl_title_column), "1");
    SET_TITLE(GET_CTL_WINDOW(dialog, ctl_text_columns), "");
    show_preview(dialog, *choice);
}

bool take_csv_import(WINDOW dialog) {
    csv_choice* choice = csv_choice_of(dialog);
    if (!read_choice(dialog, &choice->options)) {
        XVT_ERROR("Columns are numbers from 1, separated by commas");
        return false;
    }
    choice->answer = CTL_OK;
    return true;
}

void csv_import_control(WINDOW dialog, int16_t id) {
    if (id >= ctl_comma && id < ctl_comma + 3) {
        UPDATE_RADIO_BUTTONS(dialog, ctl_comma, 3, id);
    } else if (id >= ctl_automatic && id < ctl_automatic + 3) {
        UPDATE_RADIO_BUTTONS(dialog, ctl_automatic, 3, id);
    } else if (id == ctl_header) {
        WINDOW box = GET_CTL_WINDOW(dialog, ctl_header);
        WIN_CHECK_BOX(box, GET_CHECKED_STATE(box) ? 0 : 1);
    } else if (id != ctl_preview) {
        return;
    }
    show_preview(dialog, *csv_choice_of(dialog));
}

constexpr OPTIONS_DIALOG csv_import = {TOPIC_CSV_IMPORT, show_csv_import, take_csv_import, nullptr, csv_import_control};

// ---- The conversion target dialog (DLG_CONVERSION_TARGET): which kind Convert From Cardfile writes ----

enum : int16_t {
    ctl_first_target = 10,  // 10 text, 11 CSV, 12 vCard, 13 JSON, 14 HTML, 15 pictures
    ctl_first_separator = 20,
    ctl_bom = 30,
    ctl_columns = 31,
    ctl_vcard3 = 32,
};
constexpr int16_t target_count = 6;

// The choices last made, for the next conversion of the same run.
struct target_choice {
    int16_t target = 0;
    int16_t separator = 0;
    bool bom = false;
    bool columns = false;
    bool vcard3 = false;
    int16_t answer = CTL_CANCEL;
};
target_choice last_target;

target_choice* target_choice_of(WINDOW dialog) { return reinterpret_cast<target_choice*>(GET_APP_DATA(dialog)); }

void show_conversion_target(WINDOW dialog) {
    const target_choice* choice = target_choice_of(dialog);
    UPDATE_RADIO_BUTTONS(dialog, ctl_first_target, target_count, int16_t(ctl_first_target + choice->target));
    UPDATE_RADIO_BUTTONS(dialog, ctl_first_separator, 3, int16_t(ctl_first_separator + choice->separator));
    WIN_CHECK_BOX(GET_CTL_WINDOW(dialog, ctl_bom), choice->bom);
    WIN_CHECK_BOX(GET_CTL_WINDOW(dialog, ctl_columns), choice->columns);
    WIN_CHECK_BOX(GET_CTL_WINDOW(dialog, ctl_vcard3), choice->vcard3);
}

bool take_conversion_target(WINDOW dialog) {
    target_choice* choice = target_choice_of(dialog);
    choice->target = GET_RADIO_BUTTON(dialog, ctl_first_target, target_count);
    choice->separator = GET_RADIO_BUTTON(dialog, ctl_first_separator, 3);
    choice->bom = GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, ctl_bom)) != 0;
    choice->columns = GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, ctl_columns)) != 0;
    choice->vcard3 = GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, ctl_vcard3)) != 0;
    choice->answer = CTL_OK;
    return true;
}

void conversion_target_control(WINDOW dialog, int16_t id) {
    if (id >= ctl_first_target && id < ctl_first_target + target_count) {
        UPDATE_RADIO_BUTTONS(dialog, ctl_first_target, target_count, id);
    } else if (id >= ctl_first_separator && id < ctl_first_separator + 3) {
        UPDATE_RADIO_BUTTONS(dialog, ctl_first_separator, 3, id);
    } else if (id == ctl_bom || id == ctl_columns || id == ctl_vcard3) {
        WINDOW box = GET_CTL_WINDOW(dialog, id);
        WIN_CHECK_BOX(box, GET_CHECKED_STATE(box) ? 0 : 1);
    }
}

constexpr OPTIONS_DIALOG conversion_target = {TOPIC_CONVERSION_TARGET, show_conversion_target, take_conversion_target,
                                              nullptr, conversion_target_control};

struct target_kind {
    export_format format;
    const char* type;    // given to the save dialog
    const char* prompt;  // of the save dialog
};

const target_kind targets[target_count - 1] = {
    {export_format::csv, "csv", "CSV file to create"},        {export_format::vcard, "vcf", "vCard file to create"},
    {export_format::json, "json", "JSON file to create"},     {export_format::html, "html", "HTML page to create"},
    {export_format::pictures, "", "Folder for the pictures"},
};

// A Cardfile out to the kind chosen: the Cardfile read whole, pictures and
// objects included, then written where the user says.
void format_export(const target_choice& choice) {
    const target_kind& target = targets[choice.target - 1];
    S_FILESPEC spec;
    spec.name.clear();
    spec.type = "crd";
    GET_DEFAULT_DIR(&spec.dir);
    if (OPEN_FILE_DLG(&spec, "Cardfile to Convert") != file_chosen) {
        STATUS_NOTHING_READ("");
        return;
    }
    cardfile_document document;
    std::string reason;
    if (!load_format_document(path_of(spec), &document, &reason)) {
        XVT_ERROR(("Error reading Cardfile: " + reason).c_str());
        STATUS_NOTHING_READ(spec.name);
        return;
    }
    S_FILESPEC out;
    out.name.clear();
    out.type = target.type;
    GET_DEFAULT_DIR(&out.dir);
    if (SAVE_FILE_DLG(&out, target.prompt) != file_chosen) {
        STATUS_NOTHING_WRITTEN(out.name.empty() ? "the file" : out.name);
        return;
    }
    const std::string path = path_of(out);
    if (target.format == export_format::pictures) {
        picture_files_result written;
        if (!export_picture_files(document, path, CARDFILE_CODE_PAGE(), &written, &reason)) {
            XVT_ERROR(("Error writing pictures: " + reason).c_str());
            STATUS_TEXT("Pictures were not all written: " + reason);
            return;
        }
        STATUS_TEXT(pictures_written_text(written, out.name));
        return;
    }
    export_options options;
    options.csv.separator = separators[choice.separator];
    options.csv.bom = choice.bom;
    options.csv.lines_as_columns = choice.columns;
    options.vcard.version = choice.vcard3 ? 3 : 4;
    options.page_title = spec.name;
    if (!write_format_file(path, export_bytes(target.format, document, options), &reason)) {
        XVT_ERROR(("Error writing " + std::string(export_format_name(target.format)) + " file: " + reason).c_str());
        STATUS_NOTHING_WRITTEN(out.name);
        return;
    }
    STATUS_CARDS_WRITTEN(long(document.size()), out.name);
}

}  // namespace

int16_t CSV_IMPORT(const char* name) {
    std::string bytes, reason;
    if (!read_format_file(name, &bytes, &reason)) {
        XVT_ERROR(("Error reading CSV file: " + reason).c_str());
        STATUS_NOTHING_SAVED(reason.c_str());
        return -1;
    }
    csv_choice choice;
    choice.bytes = &bytes;
    const csv_table guessed = csv_parse(bytes, choice.options);
    choice.options.separator = guessed.separator;
    choice.options.header = csv_header_guess(guessed);
    CREATE_RES_DIALOG(WD_MODAL, DLG_CSV_IMPORT, -1, OPTIONS_DIALOG_EH<csv_import>,
                      reinterpret_cast<APPL_DATA>(&choice));
    if (choice.answer != CTL_OK) {
        STATUS_NOTHING_SAVED(nullptr);
        return -1;
    }
    import_tally tally;
    add_cards(csv_cards(csv_parse(bytes, choice.options), choice.options, &tally), tally);
    return 0;
}

int16_t VCARD_IMPORT(const char* name) {
    std::vector<imported_card> cards;
    import_tally tally;
    std::string reason;
    if (!import_cards(import_format::vcard, name, {}, &cards, &tally, &reason)) {
        XVT_ERROR(("Error reading vCard file: " + reason).c_str());
        STATUS_NOTHING_SAVED(reason.c_str());
        return -1;
    }
    add_cards(cards, tally);
    return 0;
}

int16_t JSON_IMPORT(const char* name) {
    cardfile_document document;
    json_import_result result;
    std::string reason;
    if (!import_json_document(name, &document, &result, &reason)) {
        XVT_ERROR(("Error reading JSON file: " + reason).c_str());
        STATUS_NOTHING_SAVED(reason.c_str());
        return -1;
    }
    if (document.size() > size_t(CARDFILE_MAX_CARDS)) {
        // More cards than one Cardfile holds: they go into the card list and
        // on into the continued series, as every import's do. The series is
        // MGC: a picture goes with its card (in black and white from an RRG
        // object that has one), any other object cannot.
        import_tally tally = result.tally;
        const std::vector<imported_card> cards = document_cards_for_mgc(document, &tally);
        add_cards(cards, tally);
        return 0;
    }
    // The document rebuilds a Cardfile of its own, pictures and objects
    // included, which the card list could not hold: it is saved here, and
    // the viewer offered on it as after every import.
    S_FILESPEC spec;
    if (!SAVE_CARDFILE_DLG(&spec, "Output Cardfile")) {
        STATUS_NOTHING_SAVED(nullptr);
        return -1;
    }
    if (!document.save(path_of(spec).c_str())) {
        XVT_ERROR("Error writing Cardfile");
        STATUS_NOTHING_SAVED((spec.name + " could not be written").c_str());
        return -1;
    }
    STATUS_IMPORT_NOTE(tally_text(result.tally));
    STATUS_CARDS_SAVED(long(document.size()), {spec.name}, 0);
    OFFER_VIEWER(spec);
    return -1;  // saved already: the card list holds nothing to save
}

int16_t CONVERSION_TARGET_DLG() {
    target_choice choice = last_target;
    choice.answer = CTL_CANCEL;
    CREATE_RES_DIALOG(WD_MODAL, DLG_CONVERSION_TARGET, -1, OPTIONS_DIALOG_EH<conversion_target>,
                      reinterpret_cast<APPL_DATA>(&choice));
    if (choice.answer != CTL_OK) return -1;
    last_target = choice;
    return choice.target;
}

void FORMAT_EXPORT(int16_t target) {
    if (target < 1 || target >= target_count) return;
    target_choice choice = last_target;
    choice.target = target;
    format_export(choice);
}
