// Every resource dialog against its table: caption, each control's kind, id
// and text, the static texts, the default button and the tab order; and the
// layouts: nothing cut off and nothing overlapping, at the usual font and at
// a large one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "resources/dialogs/dialogs.h"
#include "resources/resources.h"
#include "tavrin_version.h"
#include "toolkit/xvt_qt.h"

namespace {

// Builds the resource dialogs and compares them with hand-written tables, then checks how they
// behave and how they are laid out. The tests of the dialog_resource suite run once for each entry
// of dialog_tables(), and each builds its own dialog through build(), which applies the resource's
// setup function to an empty QDialog. Widgets are matched to table entries by their "ctlId"
// property; labels without one are compared by their text alone. The tests after the suite cover
// field limits, the reading order of dialog 1500, and the agreement between the tables, the
// resource list and the toolkit's registry.
enum class kind { push, check, radio, edit, list, label };

// Names a kind in failure messages. The switch has no default, so a compiler that warns about
// unhandled enumerators points here when a kind is added.
const char* kind_name(kind k) {
    switch (k) {
    case kind::push: return "push button";
    case kind::check: return "check box";
    case kind::radio: return "radio button";
    case kind::edit: return "edit field";
    case kind::list: return "list box";
    case kind::label: return "static text";
    }
    return "?";
}

// Serves both for a table entry without an id and for a widget without the property, so no real
// control may use -1.
constexpr int no_id = -1;

// One expected control. The text is the one shown as the dialog is built, without mnemonic marks,
// since text_of removes them before the comparison.
struct control {
    kind k;
    int id;            // no_id for a static text that the program never addresses
    const char* text;  // edit fields and list boxes start empty: ""
};

// What one dialog must look like. The rid also names the test case, so it must be different in
// each table.
struct dialog_table {
    int rid;
    const char* caption;
    std::vector<control> controls;
    int default_button;          // 0: none
    // Must not be empty, because the tab test reads its first element. A listed control that Tab
    // does not reach is left out, as list 30 of dialog 1460 is.
    std::vector<int> tab_order;  // the controls that take the focus, in order
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of
// dialog_table. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const dialog_table& table, std::ostream* out) { *out << "dialog " << table.rid; }

control push(int id, const char* text) { return {kind::push, id, text}; }
control check(int id, const char* text) { return {kind::check, id, text}; }
control radio(int id, const char* text) { return {kind::radio, id, text}; }
control edit(int id) { return {kind::edit, id, ""}; }
control list(int id) { return {kind::list, id, ""}; }
// The argument's type chooses the overload: text("Separator") is a label without an id, text(10)
// an addressed label that starts empty. An addressed label with a text of its own is written out
// in braces, as in dialog 5010.
control text(const char* text) { return {kind::label, no_id, text}; }
control text(int id) { return {kind::label, id, ""}; }

// The dialogs' tables, in the order in which their controls are listed there.
const std::vector<dialog_table>& dialog_tables() {
    // Built on the first call and kept for the whole run, so references to its entries stay valid.
    static const std::vector<dialog_table> tables = {
        {1010,
         "Conversion Type",
         {push(2, "OK"), push(3, "Cancel"), radio(10, "Delimited ASCII Text"), radio(11, "HP-95 PhoneBook"),
          radio(12, "DBF File"), radio(13, "CSV (Spreadsheet)"), radio(14, "vCard (Address Book)"),
          radio(15, "JSON (Tavrin Cardfile)"), push(9, "Help")},
         2,
         {10, 11, 12, 13, 14, 15, 9, 2, 3}},
        {1020,
         "Conversion Target",
         {radio(10, "Delimited ASCII Text"), radio(11, "CSV (Spreadsheet)"), radio(12, "vCard (Address Book)"),
          radio(13, "JSON (Tavrin Cardfile)"), radio(14, "HTML Page"), radio(15, "Pictures"), text("CSV Separator"),
          radio(20, "Comma"), radio(21, "Semicolon"), radio(22, "Tab"), check(30, "UTF-8 byte-order mark"),
          check(31, "Text lines in columns of their own"), check(32, "vCard 3.0 for older address books"),
          push(2, "OK"), push(3, "Cancel"), push(9, "Help")},
         2,
         {10, 11, 12, 13, 14, 15, 20, 21, 22, 30, 31, 32, 9, 2, 3}},
        {1101, "Conversion in Progress", {push(3, "Cancel"), text("Processing Card"), text(10)}, 0, {3}},
        {1410,
         "Cardfile Merge Options",
         {check(11, "Remove matching cards"), text("based on"), radio(20, "Card title"),
          radio(21, "Card title and first line of card"), radio(22, "Card title and card text"),
          check(31, "Ignore Case"), push(2, "OK"), push(3, "Cancel"), push(9, "Help")},
         2,
         {11, 20, 21, 22, 31, 9, 2, 3}},
        {1430,
         "Conversion Options",
         {text("Text File Delimiter (ASCII Code)"), edit(10), text("Character Set of Text Files"),
          radio(20, "Windows-1252 (ANSI)"), radio(21, "UTF-8"), radio(22, "Automatic"), text("Cardfile Code Page"),
          list(30), push(2, "OK"), push(3, "Cancel"), push(9, "Help")},
         2,
         {10, 20, 21, 22, 30, 9, 2, 3}},
        {1440,
         "PhoneBook Conversion Options",
         {text("Title contains"), radio(11, "Name"), radio(12, "Name and Number"), push(2, "OK"), push(3, "Cancel"),
          push(9, "Help")},
         2,
         {11, 12, 9, 2, 3}},
        {1450,
         "DBF Conversion Options",
         {text("DBF File Fields"), list(101), push(111, "Add"), push(112, "Del"), list(21), list(22),
          text("Fields of a dBASE file, to pick from"), list(102), push(113, "Read Fields..."), push(114, "Add Picked"),
          push(2, "OK"), push(3, "Cancel"), push(9, "Help")},
         2,
         {101, 111, 112, 22, 102, 113, 114, 9, 2, 3}},
        {1460,
         "CSV Import",
         {text("Separator"), radio(10, "Comma"), radio(11, "Semicolon"), radio(12, "Tab"), text("Character Set"),
          radio(13, "Automatic"), radio(14, "UTF-8"), radio(15, "Windows-1252 (ANSI)"),
          check(20, "First row names the columns"), text("Index line from column"), edit(21),
          text("Text lines from columns"), edit(22), text("First cards"), push(23, "Preview"), list(30), push(2, "OK"),
          push(3, "Cancel"), push(9, "Help")},
         2,
         {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 9, 2, 3}},
        {1500,
         "Extraction Criteria",
         {text("Title string"),
          edit(30),
          text("Titles which"),
          radio(10, "Do"),
          radio(11, "Do Not"),
          radio(15, "Match string"),
          radio(16, "Start with string"),
          radio(17, "Contain string"),
          text("Text string"),
          edit(31),
          text("Text which"),
          radio(20, "Does"),
          radio(21, "Does Not"),
          radio(25, "Match string"),
          radio(26, "Start with string"),
          radio(27, "Contain string"),
          check(40, "Ignore Case"),
          push(2, "OK"),
          push(3, "Cancel"),
          push(9, "Help")},
         2,
         {30, 10, 11, 15, 16, 17, 31, 20, 21, 25, 26, 27, 40, 9, 2, 3}},
        {2000,
         "Directory Search Path",
         {edit(10), push(12, "Browse..."), check(11, "Include Sub-directories"), push(2, "OK"), push(3, "Cancel"),
          push(9, "Help")},
         2,
         {10, 12, 11, 9, 2, 3}},
        {2010, "Processing Directory", {push(3, "Cancel"), edit(10)}, 0, {10, 3}},
        {2100,
         "File Card Layout Options",
         {text("Files to Include"),
          list(101),
          push(111, "Add"),
          push(112, "Del"),
          text("Files to Exclude"),
          list(102),
          push(113, "Add"),
          push(114, "Del"),
          text("Title"),
          text("1st Line"),
          text("2nd Line"),
          check(31, "Drive"),
          check(32, "Path"),
          check(33, "Name"),
          check(34, "Size"),
          check(35, "Date"),
          check(36, "Time"),
          check(37, "Drive"),
          check(38, "Path"),
          check(39, "Name"),
          check(40, "Size"),
          check(41, "Date"),
          check(42, "Time"),
          check(43, "Drive"),
          check(44, "Path"),
          check(45, "Name"),
          check(46, "Size"),
          check(47, "Date"),
          check(48, "Time"),
          text("Card Layout"),
          list(21),
          list(22),
          push(2, "OK"),
          push(3, "Cancel"),
          push(9, "Help")},
         2,
         {101, 111, 112, 102, 113, 114, 31, 32, 33, 34, 35, 36, 37, 38,
          39,  40,  41,  42,  43,  44,  45, 46, 47, 48, 9,  2,  3}},
        {2110,
         "Directory Options Requirements",
         {text("The current card layout options will create a Cardfile which can not be used later with the "
               "directory update feature."),
          push(10, "Force options to Defaults"), push(11, "Use Current Settings"), push(3, "Cancel"), push(9, "Help")},
         11,
         {9, 10, 11, 3}},
        {5001,
         "Cardfile Execution",
         {text("Load and Run Windows Cardfile"), push(2, "Yes"), push(3, "No"), push(9, "Help")},
         2,
         {9, 2, 3}},
        {5010,
         "Windows Cardfile Limits Error",
         // The question is the program's, naming the cards and files left;
         // the dialog's own text stands until it is set.
         {text("The Windows Cardfile limit of 1,260 cards per file has been reached"),
          {kind::label, 10, "Continue saving in an additional Cardfile ?"},
          check(11, "Name the remaining files the same way"),
          push(2, "Yes"),
          push(3, "No"),
          push(9, "Help")},
         2,
         {11, 9, 2, 3}},
        {5020,
         "Empty Cardfile Error",
         {text("The resulting Cardfile is empty, there is nothing to save."), push(2, "OK"), push(9, "Help")},
         2,
         {9, 2}},
        {7900,
         "About Tavrin",
         {text("Tavrin"), text("Version " TAVRIN_VERSION), text(TAVRIN_LICENSE "\n" TAVRIN_COPYRIGHT), push(2, "OK"),
          push(9, "Help")},
         2,
         {9, 2}},
    };
    return tables;
}

int id_of(const QWidget* widget) {
    // A property that was never set gives an invalid QVariant, whose toInt() would be 0 and would
    // make the widget look addressed.
    const QVariant id = widget->property("ctlId");
    return id.isValid() ? id.toInt() : no_id;
}

// The kind as the toolkit sees it; check boxes and radio buttons must be the
// toolkit's own, whose state only the program changes.
bool is_kind(const QWidget* widget, kind k) {
    switch (k) {
    case kind::push: return qobject_cast<const QPushButton*>(widget) != nullptr;
    // inherits() compares class names through the meta-object, so a plain QCheckBox fails here
    // although it looks the same to the user.
    case kind::check: return widget->inherits("XvtCheckBox");
    case kind::radio: return widget->inherits("XvtRadioButton");
    case kind::edit: return qobject_cast<const QLineEdit*>(widget) != nullptr;
    case kind::list:
        // A table's list box may be an open list or a drop-down one; the program addresses both by
        // id in the same way.
        return qobject_cast<const QListWidget*>(widget) != nullptr || qobject_cast<const QComboBox*>(widget) != nullptr;
    case kind::label: return qobject_cast<const QLabel*>(widget) != nullptr;
    }
    return false;
}

// The texts as the user reads them, without their mnemonic marks.
QString text_of(const QWidget* widget) {
    // QAbstractButton is the common base of push buttons, check boxes and radio buttons, so this
    // one cast covers the three kinds.
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return xvt_without_mnemonics(button->text());
    // Qt reads '&' as a mark only in a label that has a buddy. Without one the '&' is shown as it
    // stands and must stay in the compared text.
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->buddy() != nullptr ? xvt_without_mnemonics(label->text()) : label->text();
    if (auto* line = qobject_cast<const QLineEdit*>(widget)) return line->text();
    // List boxes and combo boxes end up here, and the empty string agrees with the "" that the
    // tables give them.
    return {};
}

// Gives null for an id without a resource; build() then returns an empty dialog and the first test
// of the suite reports the id.
XVT_DIALOG_SETUP setup_of(int rid) {
    for (const RESOURCE_DIALOG& dialog : resource_dialogs()) {
        if (dialog.rid == rid) return dialog.setup;
    }
    return nullptr;
}

std::unique_ptr<QDialog> build(int rid) {
    auto dialog = std::make_unique<QDialog>();
    if (XVT_DIALOG_SETUP setup = setup_of(rid)) setup(dialog.get());
    return dialog;
}

// The widgets that carry an id, by id.
std::multimap<int, QWidget*> addressed(QDialog* dialog) {
    // A multimap, so that an id used by two widgets shows as a count of 2 where a map would
    // silently keep one of them.
    std::multimap<int, QWidget*> found;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (id_of(widget) != no_id) found.emplace(id_of(widget), widget);
    }
    return found;
}

class dialog_resource : public testing::TestWithParam<dialog_table> {};

TEST_P(dialog_resource, has_its_caption_and_every_control_of_its_table) {
    const dialog_table& table = GetParam();
    auto dialog = build(table.rid);
    // build() gives a dialog even for an unknown id, so the resource itself is asked for here;
    // without this the failures below would not show the cause.
    ASSERT_NE(setup_of(table.rid), nullptr) << "no dialog " << table.rid;
    EXPECT_EQ(dialog->windowTitle().toStdString(), table.caption);

    const auto controls = addressed(dialog.get());
    std::vector<std::string> expected_static;
    for (const control& c : table.controls) {
        if (c.id == no_id) {
            // Static texts have no id to look them up by, so they are gathered here and compared
            // as a whole after the loop.
            expected_static.push_back(c.text);
            continue;
        }
        // Stops the test unless there is exactly one, because the next line follows the iterator
        // that find() returns.
        ASSERT_EQ(controls.count(c.id), 1u) << "dialog " << table.rid << ": control " << c.id;
        QWidget* widget = controls.find(c.id)->second;
        EXPECT_TRUE(is_kind(widget, c.k)) << "dialog " << table.rid << ": control " << c.id << " is not a "
                                          << kind_name(c.k) << " but " << widget->metaObject()->className();
        EXPECT_EQ(text_of(widget).toStdString(), c.text) << "dialog " << table.rid << ": control " << c.id;
        // Applies to open lists only; a combo box passes the kind check above but is not a
        // QListWidget.
        if (auto* box = qobject_cast<QListWidget*>(widget)) {
            EXPECT_EQ(box->count(), 0);
            // Items stay in the order in which the program adds them.
            EXPECT_FALSE(box->isSortingEnabled()) << "dialog " << table.rid << ": list " << c.id;
        }
    }
    // Nothing addressed that the table does not have.
    for (const auto& [id, widget] : controls) {
        // The copy id = id is needed because C++17 does not let a lambda capture a structured
        // binding directly.
        const bool listed = std::any_of(table.controls.begin(), table.controls.end(),
                                        [id = id](const control& c) { return c.id == id; });
        EXPECT_TRUE(listed) << "dialog " << table.rid << ": control " << id << " is not in its table";
    }
    // The static texts, and no others.
    std::vector<std::string> found_static;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        // A label that is empty and has no id shows nothing and has no table entry, so it is
        // passed over.
        if (id_of(label) == no_id && !label->text().isEmpty()) found_static.push_back(text_of(label).toStdString());
    }
    // Sorting makes the comparison independent of the order in which the widgets were created,
    // while a text that stands twice must still be found twice.
    std::sort(expected_static.begin(), expected_static.end());
    std::sort(found_static.begin(), found_static.end());
    EXPECT_EQ(found_static, expected_static) << "dialog " << table.rid;
    // The texts are the program's own: a label shows them as they are.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << "dialog " << table.rid << ": " << label->text().toStdString();
    }
}

// A click must emit clicked() but leave the state as it was, in both directions: an unchecked
// button stays unchecked, and one checked by setChecked stays checked. The program answers the
// signal and sets the state itself.
TEST_P(dialog_resource, check_boxes_and_radio_buttons_change_only_when_the_program_sets_them) {
    const dialog_table& table = GetParam();
    auto dialog = build(table.rid);
    dialog->show();
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (!button->isCheckable()) continue;
        int clicks = 0;
        QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
        button->click();
        EXPECT_FALSE(button->isChecked()) << "dialog " << table.rid << ": control " << id_of(button);
        EXPECT_EQ(clicks, 1);
        button->setChecked(true);
        button->click();
        EXPECT_TRUE(button->isChecked()) << "dialog " << table.rid << ": control " << id_of(button);
    }
    // Radio buttons of one group are kept exclusive by the program, not by Qt.
    std::vector<QRadioButton*> radios;
    for (QRadioButton* radio : dialog->findChildren<QRadioButton*>()) {
        // With Qt's own exclusivity each call would clear the button set before it. The states are
        // therefore read in a second loop, after the last button has been set.
        radio->setChecked(true);
        radios.push_back(radio);
    }
    for (QRadioButton* radio : radios) EXPECT_TRUE(radio->isChecked()) << "dialog " << table.rid;
}

// Checks both sides: the table's button is the default and the other push buttons are not. With 0
// in the table none may be, since no control has the id 0.
TEST_P(dialog_resource, enter_presses_its_default_button) {
    const dialog_table& table = GetParam();
    auto dialog = build(table.rid);
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        EXPECT_EQ(button->isDefault(), id_of(button) == table.default_button)
            << "dialog " << table.rid << ": button " << id_of(button);
    }
}

// Enter, pressed as the dialog opens, gives the default button's answer, and
// nothing in a dialog without a default button.
TEST_P(dialog_resource, enter_as_it_opens_gives_the_default_answer) {
    const dialog_table& table = GetParam();
    auto dialog = build(table.rid);
    std::vector<int> clicked;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        QObject::connect(button, &QPushButton::clicked, [&clicked, button] { clicked.push_back(id_of(button)); });
    }
    dialog->show();
    // The window is activated and the events are processed first, so that the focus has settled
    // before the key's target is chosen.
    dialog->activateWindow();
    QApplication::processEvents();
    // The key goes where a user's would, to the focused widget, and an unhandled key passes on to
    // the dialog. In dialog 1101 that widget can be Cancel, the one tab stop, and Enter must still
    // press nothing.
    QWidget* target = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog.get();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    // The whole list is compared, so a second click or a click on another button fails as well as
    // a missing one.
    const std::vector<int> expected =
        table.default_button == 0 ? std::vector<int>{} : std::vector<int>{table.default_button};
    EXPECT_EQ(clicked, expected) << "dialog " << table.rid << ", focus on control " << id_of(target);
}

TEST_P(dialog_resource, tab_goes_through_the_controls_in_reading_order) {
    const dialog_table& table = GetParam();
    auto dialog = build(table.rid);
    dialog->show();
    std::vector<int> order;
    QWidget* first = nullptr;
    // The focus chain is a ring through all widgets of the window, so the walk begins after the
    // dialog and ends on coming back to it.
    for (QWidget* widget = dialog->nextInFocusChain(); widget != dialog.get(); widget = widget->nextInFocusChain()) {
        // Containers, labels and hidden widgets are in the chain too but are no stops for the Tab
        // key.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(dialog.get())) continue;
        // Ends the walk as well if the ring comes round to the first stop without having met the
        // dialog.
        if (widget == first) break;
        if (first == nullptr) first = widget;
        order.push_back(id_of(widget));
    }
    // The chain is a ring; start it where the table starts.
    auto start = std::find(order.begin(), order.end(), table.tab_order.front());
    // A walk of 9, 2, 3, 11, 12 with a table that starts at 11 becomes 11, 12, 9, 2, 3. If the
    // table's first control was not met, nothing is turned and the comparison fails with the order
    // as found.
    std::rotate(order.begin(), start == order.end() ? order.begin() : start, order.end());
    EXPECT_EQ(order, table.tab_order) << "dialog " << table.rid;
}

// The widgets that show something: every control and every static text.
std::vector<QWidget*> shown_parts(QDialog* dialog) {
    std::vector<QWidget*> parts;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        const bool part = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget) ||
                          qobject_cast<QLineEdit*>(widget) || qobject_cast<QListWidget*>(widget);
        // isVisible() is true only once the dialog is shown, so callers must show it first or they
        // get an empty list.
        if (part && widget->isVisible()) parts.push_back(widget);
    }
    return parts;
}

// The font is the application's, set before the dialog is built, as a user's
// desktop settings would set it.
void expect_fits(const dialog_table& table, const QFont& font, const char* font_name) {
    // Puts the old font back on each way out, including the early return of the ASSERT below. It
    // is declared before the dialog and so outlives it: the dialog is gone when the font changes
    // back.
    struct font_restorer {
        QFont before = QApplication::font();
        ~font_restorer() { QApplication::setFont(before); }
    } restore;
    QApplication::setFont(font);
    auto dialog = build(table.rid);
    dialog->show();
    dialog->adjustSize();
    // Lets pending layout and resize events run, so that the positions measured below are final.
    QApplication::processEvents();
    ASSERT_NE(dialog->layout(), nullptr) << "dialog " << table.rid;

    // The window frame has room for the caption beside its icon and buttons.
    QFont caption_font = font;
    caption_font.setBold(true);
    const QFontMetrics caption_metrics(caption_font);
    // The allowance of four line heights grows with the font: a caption 200 pixels wide in a font
    // 20 high asks for a dialog of at least 280.
    EXPECT_GE(dialog->width(), caption_metrics.horizontalAdvance(dialog->windowTitle()) + 4 * caption_metrics.height())
        << "dialog " << table.rid << " at " << font_name << " font: the caption is cut";

    const std::vector<QWidget*> parts = shown_parts(dialog.get());
    const QRect inside = dialog->rect();
    for (QWidget* part : parts) {
        // Parts may sit in nested containers, whose coordinates differ, so each rectangle is
        // brought into the dialog's before it is compared.
        const QRect place(part->mapTo(dialog.get(), QPoint(0, 0)), part->size());
        const std::string what = "dialog " + std::to_string(table.rid) + " at " + font_name + " font: \"" +
                                 text_of(part).toStdString() + "\" (" + part->metaObject()->className() + ")";
        EXPECT_TRUE(inside.contains(place)) << what << " is outside the dialog";
        // A text is cut when its widget gets less than it asks for.
        const QSize wanted = part->minimumSizeHint().expandedTo(part->minimumSize());
        auto* label = qobject_cast<QLabel*>(part);
        if (label != nullptr && label->wordWrap()) {
            // A wrapped label has no single right width, so the test is whether its height holds
            // all the lines that its actual width leads to.
            EXPECT_GE(part->height(), label->heightForWidth(part->width())) << what << " is cut";
        } else if (!text_of(part).isEmpty()) {
            // The width must reach the full size hint, since one line of text has nowhere else to
            // go. Fields and lists that start empty have no text to cut and are not measured.
            EXPECT_GE(part->width(), part->sizeHint().width()) << what << " is cut";
            EXPECT_GE(part->height(), wanted.height()) << what << " is cut";
        }
        for (QWidget* other : parts) {
            // A part inside another one overlaps it by nature, so only unrelated parts are
            // compared.
            if (other == part || part->isAncestorOf(other) || other->isAncestorOf(part)) continue;
            const QRect other_place(other->mapTo(dialog.get(), QPoint(0, 0)), other->size());
            // Neighbours may touch: QRect::intersects needs at least one shared pixel, not just
            // adjoining edges.
            EXPECT_FALSE(place.intersects(other_place))
                << what << " overlaps \"" << text_of(other).toStdString() << "\"";
        }
    }
}

// Alt and a letter reach one control only: no letter marks two controls of
// a dialog. A label that names a field marks one, and a label that names
// none marks nothing, since it would show the '&' itself.
TEST_P(dialog_resource, no_mnemonic_letter_is_used_twice) {
    const dialog_table& table = GetParam();
    auto dialog = build(table.rid);
    std::map<QChar, std::string> taken;
    // Gives the marked character in lower case, or a null QChar when there is none. "&&" is a
    // literal '&' and is skipped as a pair: in "R&&D &Open" the first two are passed over and the
    // result is 'o'.
    auto mark_of = [](const QString& text) {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&')) continue;
            if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
            ++i;
        }
        return QChar();
    };
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
            if (label->buddy() == nullptr) {
                // A plain '&' between blanks is allowed here: in "A & B" the character after it is
                // a blank, which is neither a letter nor a number.
                EXPECT_FALSE(mark_of(text).isLetterOrNumber()) << "dialog " << table.rid << ": " << text.toStdString();
                continue;
            }
            EXPECT_TRUE(mark_of(text).isLetterOrNumber()) << "dialog " << table.rid << ": " << text.toStdString();
        }
        QChar mark = mark_of(text);
        // Buttons without a mark are accepted; the rule is about letters used twice, not about
        // each button having one.
        if (mark.isNull()) continue;
        // emplace leaves an existing entry alone, so on a clash the iterator leads to the text
        // that took the letter first, and the message can name both.
        auto [at, added] = taken.emplace(mark, text.toStdString());
        EXPECT_TRUE(added) << "dialog " << table.rid << ": " << text.toStdString() << " and " << at->second
                           << " share their letter";
    }
}

TEST_P(dialog_resource, lays_out_every_text_whole_at_any_font_size) {
    // expect_fits puts the application's font back when it returns, so both runs work from the
    // same usual font and neither sees the other's setting.
    const QFont usual = QApplication::font();
    expect_fits(GetParam(), usual, "the usual");
    QFont large = usual;
    large.setPointSizeF(usual.pointSizeF() * 2);
    expect_fits(GetParam(), large, "a double");
}

INSTANTIATE_TEST_SUITE_P(all, dialog_resource, testing::ValuesIn(dialog_tables()),
                         [](const testing::TestParamInfo<dialog_table>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and wants them unique, which the dialog's id provides, as in
                             // dialog_1010.
                             return "dialog_" + std::to_string(info.param.rid);
                         });

// An edit field takes no more than the program's buffer for it keeps, so
// that nothing typed is dropped unseen.
TEST(dialog_resources, edit_fields_take_as_much_as_the_program_keeps) {
    struct limit {
        int rid;
        int id;
        int characters;
    };
    const limit limits[] = {{1430, 10, 63}, {1500, 30, 255}, {1500, 31, 255}, {2000, 10, 4095}};
    for (const limit& expected : limits) {
        auto dialog = build(expected.rid);
        const auto controls = addressed(dialog.get());
        ASSERT_EQ(controls.count(expected.id), 1u) << expected.rid;
        auto* field = qobject_cast<QLineEdit*>(controls.find(expected.id)->second);
        ASSERT_NE(field, nullptr) << expected.rid;
        // The comparison is exact. A QLineEdit without a limit of its own reports Qt's default of
        // 32767 and fails here too.
        EXPECT_EQ(field->maxLength(), expected.characters) << "dialog " << expected.rid << ": edit " << expected.id;
    }
}

// Dialog 1500 reads as two sentences, one a block: "Titles which Do / Do
// Not Match / Start with / Contain string" the title string, and the same
// for the text; each string's field stands beside its label, above its
// sentence.
TEST(dialog_resources, extraction_criteria_read_as_sentences) {
    auto dialog = build(1500);
    dialog->show();
    dialog->adjustSize();
    QApplication::processEvents();
    const auto controls = addressed(dialog.get());
    auto place = [&](QWidget* widget) { return QRect(widget->mapTo(dialog.get(), QPoint(0, 0)), widget->size()); };
    // Takes ids from the table of dialog 1500, where each stands for one control, and gives its
    // place in the dialog's coordinates.
    auto control = [&](int id) { return place(controls.find(id)->second); };
    auto label = [&](const char* text) {
        for (QLabel* l : dialog->findChildren<QLabel*>())
            if (text_of(l) == QLatin1String(text)) return place(l);
        // An unknown label text is reported, and the empty rectangle lets the remaining checks go
        // on.
        ADD_FAILURE() << "no label " << text;
        return QRect();
    };
    // Two parts share a row when their vertical spans overlap, even if their heights differ: 10 to
    // 30 and 14 to 26 do, 10 to 30 and 30 to 50 do not.
    auto same_row = [](const QRect& a, const QRect& b) { return a.top() < b.bottom() && b.top() < a.bottom(); };
    // The ids and labels of one sentence. yes and no are the Do and Do Not buttons; match, start
    // and contain are the three ways to compare.
    struct block {
        const char* string_label;
        int edit;
        const char* which_label;
        int yes, no, match, start, contain;
    };
    const block blocks[] = {{"Title string", 30, "Titles which", 10, 11, 15, 16, 17},
                            {"Text string", 31, "Text which", 20, 21, 25, 26, 27}};
    for (const block& b : blocks) {
        SCOPED_TRACE(b.which_label);
        EXPECT_TRUE(same_row(label(b.string_label), control(b.edit)));
        EXPECT_LT(label(b.string_label).right(), control(b.edit).left());
        EXPECT_LT(control(b.edit).bottom(), label(b.which_label).top());
        // Titles which | Do       | Match string
        //              | Do Not   | Start with string
        //              |          | Contain string
        EXPECT_TRUE(same_row(label(b.which_label), control(b.yes)));
        EXPECT_LT(label(b.which_label).right(), control(b.yes).left());
        EXPECT_TRUE(same_row(control(b.yes), control(b.match)));
        EXPECT_LT(control(b.yes).right(), control(b.match).left());
        // Equal left edges make the buttons of one choice a column, and the checks of top or
        // bottom give their order downwards.
        EXPECT_EQ(control(b.yes).left(), control(b.no).left());
        EXPECT_LT(control(b.yes).bottom(), control(b.no).bottom());
        EXPECT_EQ(control(b.match).left(), control(b.start).left());
        EXPECT_EQ(control(b.start).left(), control(b.contain).left());
        EXPECT_LT(control(b.match).top(), control(b.start).top());
        EXPECT_LT(control(b.start).top(), control(b.contain).top());
    }
    // The title's sentence before the text's, then Ignore Case for both.
    EXPECT_LT(control(17).bottom(), control(31).top());
    EXPECT_LT(control(27).bottom(), control(40).top());
}

TEST(dialog_resources, are_exactly_the_dialogs_of_the_tables) {
    std::vector<int> expected;
    for (const dialog_table& table : dialog_tables()) expected.push_back(table.rid);
    std::vector<int> present;
    for (const RESOURCE_DIALOG& dialog : resource_dialogs()) present.push_back(dialog.rid);
    // Only the expected ids are sorted, so the resource list must itself be in ascending order of
    // id. A dialog that is listed twice fails too.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(present, expected);
}

TEST(dialog_resources, reach_the_toolkit_by_id) {
    // The toolkit knows the dialogs only after this call; the check then goes through its own
    // lookup and not through resource_dialogs().
    register_resources();
    for (const dialog_table& table : dialog_tables()) {
        EXPECT_TRUE(xvt_has_dialog(static_cast<int16_t>(table.rid))) << table.rid;
    }
    // An id that is in no table, so that a lookup which says yes to everything does not pass.
    EXPECT_FALSE(xvt_has_dialog(1000));
}

}  // namespace
