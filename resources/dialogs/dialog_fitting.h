// Sizes that the .ui files cannot state, since they depend on the font and
// the style in use: an edit so many characters wide, the indent that puts a
// control under the text of a check box, the style's message icons.
#pragma once

class QDialog;
class QLabel;
class QLineEdit;
class QSpacerItem;
class QWidget;
enum class message_icon { question, warning };

// The edit field shows at least columns characters.
void fit_edit_minimum(QLineEdit* edit, int columns);
// The edit field is exactly wide enough for columns characters.
void fit_edit_width(QLineEdit* edit, int columns);
// The label keeps room for a text of columns characters, so that the dialog
// does not change its size while the text grows.
void fit_label_minimum(QLabel* label, int columns);
// The spacer is as wide as the indicator of a check box with its spacing,
// so that what follows it lines up with the text of the check box above.
void indent_under_indicator(QSpacerItem* spacer, const QWidget* check_box);
// The label shows the style's icon of a question or a warning.
void show_message_icon(QLabel* label, message_icon icon);
// The dialog is wide enough for the window frame to show its caption whole,
// beside the frame's icon and buttons.
void keep_caption_whole(QDialog* dialog);
