#include "resources/dialogs/dialogs.h"

#include <QDialog>

#include "resources/dialogs/dialog_fitting.h"
#include "resources/ids.h"
#include "ui_dialog_1010_conversion_type.h"
#include "ui_dialog_1020_conversion_target.h"
#include "ui_dialog_1101_conversion_progress.h"
#include "ui_dialog_1410_merge_options.h"
#include "ui_dialog_1430_text_options.h"
#include "ui_dialog_1440_phonebook_options.h"
#include "ui_dialog_1450_dbf_options.h"
#include "ui_dialog_1460_csv_import.h"
#include "ui_dialog_1500_extraction_criteria.h"
#include "ui_dialog_2000_search_path.h"
#include "ui_dialog_2010_directory_progress.h"
#include "ui_dialog_2100_card_layout_options.h"
#include "ui_dialog_2110_layout_requirements.h"
#include "ui_dialog_5001_cardfile_execution.h"
#include "ui_dialog_5010_cardfile_limit.h"
#include "ui_dialog_5020_empty_cardfile.h"
#include "ui_dialog_7900_about.h"

#include "tavrin_version.h"

// Each setup builds the widgets of its .ui file into the dialog; the Ui
// record only names them for the sizes that depend on the font.
namespace {

void setup_1010(QDialog* dialog) {
    Ui::Dialog1010 ui;
    ui.setupUi(dialog);
    keep_caption_whole(dialog);
}

void setup_1020(QDialog* dialog) {
    Ui::Dialog1020 ui;
    ui.setupUi(dialog);
    indent_under_indicator(ui.separator_indent, ui.text_radio);
    keep_caption_whole(dialog);
}

void setup_1101(QDialog* dialog) {
    Ui::Dialog1101 ui;
    ui.setupUi(dialog);
    fit_label_minimum(ui.number_label, 8);
    keep_caption_whole(dialog);
}

void setup_1410(QDialog* dialog) {
    Ui::Dialog1410 ui;
    ui.setupUi(dialog);
    indent_under_indicator(ui.criteria_indent, ui.remove_matching_check);
    keep_caption_whole(dialog);
}

void setup_1430(QDialog* dialog) {
    Ui::Dialog1430 ui;
    ui.setupUi(dialog);
    fit_edit_width(ui.delimiter_edit, 6);
    indent_under_indicator(ui.charset_indent, ui.ansi_radio);
    keep_caption_whole(dialog);
}

void setup_1440(QDialog* dialog) {
    Ui::Dialog1440 ui;
    ui.setupUi(dialog);
    indent_under_indicator(ui.choice_indent, ui.name_radio);
    keep_caption_whole(dialog);
}

void setup_1450(QDialog* dialog) {
    Ui::Dialog1450 ui;
    ui.setupUi(dialog);
    keep_caption_whole(dialog);
}

void setup_1460(QDialog* dialog) {
    Ui::Dialog1460 ui;
    ui.setupUi(dialog);
    indent_under_indicator(ui.separator_indent, ui.comma_radio);
    indent_under_indicator(ui.charset_indent, ui.auto_radio);
    fit_edit_width(ui.title_edit, 4);
    fit_edit_minimum(ui.text_edit, 16);
    keep_caption_whole(dialog);
}

void setup_1500(QDialog* dialog) {
    Ui::Dialog1500 ui;
    ui.setupUi(dialog);
    fit_edit_minimum(ui.title_string_edit, 32);
    fit_edit_minimum(ui.text_string_edit, 32);
    keep_caption_whole(dialog);
}

void setup_2000(QDialog* dialog) {
    Ui::Dialog2000 ui;
    ui.setupUi(dialog);
    fit_edit_minimum(ui.path_edit, 40);
    keep_caption_whole(dialog);
}

void setup_2010(QDialog* dialog) {
    Ui::Dialog2010 ui;
    ui.setupUi(dialog);
    fit_edit_minimum(ui.directory_edit, 48);
    keep_caption_whole(dialog);
}

void setup_2100(QDialog* dialog) {
    Ui::Dialog2100 ui;
    ui.setupUi(dialog);
    keep_caption_whole(dialog);
}

void setup_2110(QDialog* dialog) {
    Ui::Dialog2110 ui;
    ui.setupUi(dialog);
    show_message_icon(ui.icon_label, message_icon::warning);
    fit_label_minimum(ui.requirements_label, 48);
    keep_caption_whole(dialog);
}

void setup_5001(QDialog* dialog) {
    Ui::Dialog5001 ui;
    ui.setupUi(dialog);
    show_message_icon(ui.icon_label, message_icon::question);
    keep_caption_whole(dialog);
}

void setup_5010(QDialog* dialog) {
    Ui::Dialog5010 ui;
    ui.setupUi(dialog);
    show_message_icon(ui.icon_label, message_icon::question);
    keep_caption_whole(dialog);
}

void setup_5020(QDialog* dialog) {
    Ui::Dialog5020 ui;
    ui.setupUi(dialog);
    show_message_icon(ui.icon_label, message_icon::warning);
    keep_caption_whole(dialog);
}

void setup_7900(QDialog* dialog) {
    Ui::Dialog7900 ui;
    ui.setupUi(dialog);
    QFont font = ui.name_label->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    ui.name_label->setFont(font);
    ui.version_label->setText(QStringLiteral("Version " TAVRIN_VERSION));
    ui.licence_label->setText(QStringLiteral(TAVRIN_LICENSE "\n" TAVRIN_COPYRIGHT));
    keep_caption_whole(dialog);
}

constexpr RESOURCE_DIALOG dialog_table[] = {
    {DLG_CONVERSION_TYPE, "conversion_type", setup_1010},
    {DLG_CONVERSION_TARGET, "conversion_target", setup_1020},
    {DLG_PROGRESS, "conversion_progress", setup_1101},
    {DLG_MERGE_OPTIONS, "merge_options", setup_1410},
    {DLG_TEXT_OPTIONS, "text_options", setup_1430},
    {DLG_PBK_OPTIONS, "phonebook_options", setup_1440},
    {DLG_DBF_OPTIONS, "dbf_options", setup_1450},
    {DLG_CSV_IMPORT, "csv_import", setup_1460},
    {DLG_EXTRACT_OPTIONS, "extraction_criteria", setup_1500},
    {DLG_SEARCH_PATH, "search_path", setup_2000},
    {DLG_DIRECTORY_PROGRESS, "directory_progress", setup_2010},
    {DLG_LAYOUT_OPTIONS, "card_layout_options", setup_2100},
    {DLG_LAYOUT_REQUIREMENTS, "layout_requirements", setup_2110},
    {DLG_OFFER_VIEWER, "cardfile_execution", setup_5001},
    {DLG_LIMITS, "cardfile_limit", setup_5010},
    {DLG_EMPTY_CARDFILE, "empty_cardfile", setup_5020},
    {DLG_ABOUT, "about", setup_7900},
};

}  // namespace

std::span<const RESOURCE_DIALOG> resource_dialogs() { return dialog_table; }
