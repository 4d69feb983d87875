// What each verb does when it is played: on a dialog's controls, in the
// toolkit's own windows, in the task window, on the clipboard and on files.
// The player finds the step's window and calls these through the verb table.
#include "app/play/script_shortcut.h"
#include "app/play/script_text.h"
#include "app/play/script_verb_functions.h"

#include "toolkit/xvt.h"
#include "toolkit/xvt_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>

namespace script {
namespace {

// A script names an item by its text with its '&' marks, or by the text as
// shown when it writes none.
bool menu_text_matches(const QString& item, const QString& wanted) {
    // An item "&Save" is found by "&Save" or by "Save". "S&ave" finds nothing there, because a
    // text that carries a mark is only compared as it stands.
    if (item == wanted) return true;
    return !wanted.contains(QLatin1Char('&')) && xvt_without_mnemonics(item) == wanted;
}

// Walks the menus one level per entry of the path, starting at the menu bar, and returns the
// action that the last entry names, which may itself be a menu. Greyed items are found as well, so
// callers test that separately with menu_path_enabled. The path needs at least one entry: an empty
// one gives null with no problem written.
QAction* find_menu_item(const std::vector<std::string>& path, std::string* problem) {
    QMainWindow* task = xvt_task_widget();
    if (task == nullptr) {
        *problem = "there is no task window";
        return nullptr;
    }
    QList<QAction*> actions = task->menuBar()->actions();
    QAction* found = nullptr;
    for (std::size_t i = 0; i < path.size(); ++i) {
        found = nullptr;
        // The loop runs on after a match, so when two items at one level share a text, the later
        // one is taken.
        for (QAction* action : actions)
            if (!action->isSeparator() && menu_text_matches(action->text(), xvt_text(path[i]))) found = action;
        if (found == nullptr) {
            *problem = "no menu item " + quote_text(path[i]);
            return nullptr;
        }
        // Only the entries before the last must open a menu. For {"File", "Export"}, "File" has to
        // be one, while "Export" may be an item or a menu.
        if (i + 1 < path.size()) {
            if (found->menu() == nullptr) {
                *problem = quote_text(path[i]) + " is not a menu";
                return nullptr;
            }
            actions = found->menu()->actions();
        }
    }
    return found;
}

// Looks up each prefix of the path in turn: for {"File", "Export", "Text"} that is File, then File
// and Export, then all three. An action's own enabled state does not tell that a menu above it is
// greyed, so one greyed level anywhere makes the answer false. The lookup's problem text is
// dropped here; callers run find_menu_item first to report a missing item.
bool menu_path_enabled(const std::vector<std::string>& path) {
    std::string ignored;
    for (std::size_t n = 1; n <= path.size(); ++n) {
        QAction* action =
            find_menu_item(std::vector<std::string>(path.begin(), path.begin() + static_cast<long>(n)), &ignored);
        if (action == nullptr || !action->isEnabled()) return false;
    }
    return true;
}

// Keys as the window system sends them to the window's focused widget:
// a shortcut first, else the key itself.
bool send_keys(const std::string& text, QWidget* window, std::string* problem) {
    // PortableText reads names such as "Ctrl+S" the same way on every platform and in every
    // locale, so a script does not depend on the machine it is played on.
    QKeySequence keys(xvt_text(text), QKeySequence::PortableText);
    if (keys.isEmpty() || keys[0].key() == Qt::Key_unknown) {
        *problem = "not a key";
        return false;
    }
    // activateWindow only asks the window system, which may answer later. setActiveWindow changes
    // Qt's own record at once, so the focus read in the loop below can already belong to this
    // window.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    for (int i = 0; i < keys.count(); ++i) {
        // The focus is read again for each key of the sequence, since the key before may have
        // moved it. A focus in another window, or none at all, sends the key to the window itself.
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus != nullptr && focus->window() == window ? focus : window;
        send_system_key(target, keys[i].key(), keys[i].keyboardModifiers());
    }
    return true;
}

std::string control_name(const step& s) { return "control " + std::to_string(s.control); }

// The first step of the verbs that act on a control. Null means the problem is already written, so
// the caller just returns false.
QWidget* control_of(const step& s, QWidget* dialog, std::string* problem) {
    QWidget* control = xvt_control(dialog, s.control);
    if (control == nullptr) *problem = "the dialog has no control " + std::to_string(s.control);
    return control;
}

// The items of a list box or a drop-down list; false for another control.
bool list_items(QWidget* control, std::vector<std::string>* items) {
    // Items are appended in the order they are shown and as bytes, the form in which a step's
    // texts are held, so run_expect_items can compare the two vectors directly. The caller passes
    // an empty vector.
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        for (int i = 0; i < list->count(); ++i) items->push_back(xvt_bytes(list->item(i)->text()));
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        for (int i = 0; i < combo->count(); ++i) items->push_back(xvt_bytes(combo->itemText(i)));
        return true;
    }
    return false;
}

// The step's file dialog, null with the problem when the window is not one.
// A step that cancels is answered here.
QFileDialog* file_dialog_or_cancel(const step& s, QWidget* window, std::string* problem) {
    auto* dialog = qobject_cast<QFileDialog*>(window);
    if (dialog == nullptr) {
        *problem = "not a file dialog";
        return nullptr;
    }
    // The dialog is returned even after it is rejected. Callers therefore read null as failure
    // and, with a dialog in hand, s.cancel as a step already finished.
    if (s.cancel) dialog->reject();
    return dialog;
}

// The path chosen as a user types it into the dialog, and the dialog accepted.
void accept_file(QFileDialog* dialog, const QFileInfo& info) {
    // QFileDialog makes accept() protected, so it is called by name through the meta-object.
    // DirectConnection runs it before the call returns.
    dialog->selectFile(info.absoluteFilePath());
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
}

// An open dialog answered with a file, or a folder, that must exist: Qt's
// own "file not found" box would come up unannounced.
bool answer_open(const step& s, QWidget* window, play_context& player, bool folder, std::string* problem) {
    QFileDialog* dialog = file_dialog_or_cancel(s, window, problem);
    // Covers two cases in one line: no file dialog gives false, and a cancelled one gives true.
    // Cancelling skips the path checks, so such a step needs no valid path.
    if (dialog == nullptr || s.cancel) return dialog != nullptr;
    const std::string path = player.resolve(s.path);
    QFileInfo info(xvt_path_text(path));
    // The kind has to match as well as the name: a folder given where a file is wanted fails with
    // "there is no file", and the reverse fails likewise.
    if (folder ? !info.isDir() : !info.isFile()) {
        *problem = (folder ? "there is no folder " : "there is no file ") + path;
        return false;
    }
    accept_file(dialog, info);
    return true;
}

}  // namespace

// ---- On a dialog's controls ----------------------------------------------

bool run_press(const step& s, QWidget* window, play_context&, std::string* problem) {
    QWidget* control = control_of(s, window, problem);
    if (control == nullptr) return false;
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (button == nullptr) {
        *problem = control_name(s) + " is not a button";
        return false;
    }
    // click() does nothing on a disabled button, so without this test the step would pass with no
    // effect.
    if (!button->isEnabled()) {
        *problem = control_name(s) + " is greyed out";
        return false;
    }
    // Handlers connected directly run inside click(), and they may close the dialog or open
    // another, so neither the control nor the window is touched afterwards.
    button->click();
    return true;
}

bool run_type(const step& s, QWidget* window, play_context&, std::string* problem) {
    QWidget* control = control_of(s, window, problem);
    if (control == nullptr) return false;
    if (!control->isEnabled()) {
        *problem = control_name(s) + " is greyed out";
        return false;
    }
    // A control marked with the xvtPath property holds a file path, which has its own conversion
    // from the script's bytes. Other controls take plain text.
    bool path = control->property("xvtPath").toBool();
    QString text = path ? xvt_path_text(s.texts[0]) : xvt_text(s.texts[0]);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // One character at a time, as typed: the field's length limit and
        // its check refuse what a user could not type.
        edit->clear();
        // Stepping by code point keeps a character outside the basic plane whole: U+1F600 is two
        // UTF-16 units but goes in as one insert.
        for (char32_t c : text.toUcs4()) edit->insert(QString::fromUcs4(&c, 1));
        return true;
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
        edit->setPlainText(text);
        return true;
    }
    // A drop-down list that cannot be edited falls through to the problem below; run_select is the
    // verb for it.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo != nullptr && combo->isEditable()) {
        combo->setEditText(text);
        return true;
    }
    *problem = control_name(s) + " is not an edit field";
    return false;
}

bool run_select(const step& s, QWidget* window, play_context&, std::string* problem) {
    QWidget* control = control_of(s, window, problem);
    if (control == nullptr) return false;
    auto* list = qobject_cast<QListWidget*>(control);
    auto* combo = qobject_cast<QComboBox*>(control);
    if (list == nullptr && combo == nullptr) {
        *problem = control_name(s) + " is not a list";
        return false;
    }
    const int count = list != nullptr ? list->count() : combo->count();
    // Items are numbered from 0: a list of 3 takes 0, 1 and 2, and an empty list takes no number
    // at all.
    if (s.number < 0 || s.number >= count) {
        *problem = "list " + std::to_string(s.control) + " has " + std::to_string(count) + " items";
        return false;
    }
    // ClearAndSelect drops any earlier selection, so the row ends up as the only selected one even
    // in a list that allows several.
    if (list != nullptr)
        list->setCurrentRow(s.number, QItemSelectionModel::ClearAndSelect);
    else
        combo->setCurrentIndex(s.number);
    return true;
}

// close() sends the window a close event, so the window's own close handling runs as it does when
// the user closes it.
bool run_close(const step&, QWidget* window, play_context&, std::string*) {
    window->close();
    return true;
}

bool run_dialog_key(const step& s, QWidget* window, play_context&, std::string* problem) {
    return send_keys(s.texts[0], window, problem);
}

bool run_expect_text(const step& s, QWidget* window, play_context&, std::string* problem) {
    QWidget* control = control_of(s, window, problem);
    if (control == nullptr) return false;
    // The buffer starts as zeros and the string is read up to the first zero byte, so a control
    // that yields no text compares as empty.
    std::vector<char> buffer(1 << 16);
    GET_TITLE(xvt_window_of(control), buffer.data(), static_cast<int>(buffer.size()));
    std::string have(buffer.data());
    if (have == s.texts[0]) return true;
    // A button's text, or a field's label, may be named as the user reads
    // it, without its mnemonic mark, as menu items are.
    if (s.texts[0].find('&') == std::string::npos && xvt_bytes(xvt_without_mnemonics(xvt_text(have))) == s.texts[0])
        return true;
    *problem = control_name(s) + " reads " + quote_text(have);
    return false;
}

bool run_expect_checked(const step& s, QWidget* window, play_context&, std::string* problem) {
    QWidget* control = control_of(s, window, problem);
    if (control == nullptr) return false;
    auto* button = qobject_cast<QAbstractButton*>(control);
    // The state is held as 1 or 0 to compare with the step's number. A control that is not a
    // button counts as not checked.
    int have = button != nullptr && button->isChecked() ? 1 : 0;
    if (have == s.number) return true;
    *problem = control_name(s) + (have ? " is checked" : " is not checked");
    return false;
}

bool run_expect_enabled(const step& s, QWidget* window, play_context&, std::string* problem) {
    QWidget* control = control_of(s, window, problem);
    if (control == nullptr) return false;
    // Qt reports a control as disabled when a parent widget is disabled too, so this is the state
    // the user sees and not only the control's own setting.
    int have = control->isEnabled() ? 1 : 0;
    if (have == s.number) return true;
    *problem = control_name(s) + (have ? " is enabled" : " is greyed out");
    return false;
}

bool run_expect_focused(const step& s, QWidget* window, play_context&, std::string* problem) {
    QWidget* control = control_of(s, window, problem);
    if (control == nullptr) return false;
    // The dialog on top is the active window, as the user sees it.
    if (!window->isActiveWindow()) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    // This asks the window for its own focus widget, where QApplication::focusWidget() would give
    // the application's, which may lie in another window.
    QWidget* focus = window->focusWidget();
    int have = focus == control ? 1 : 0;
    if (have == s.number) return true;
    // The focused widget may carry no ctlId, or there may be no focus at all. Both leave the
    // variant invalid and are reported as "no control".
    QVariant id = focus != nullptr ? focus->property("ctlId") : QVariant();
    *problem =
        "the focus is on " + (id.isValid() ? "control " + std::to_string(id.toInt()) : std::string("no control"));
    return false;
}

bool run_expect_items(const step& s, QWidget* window, play_context&, std::string* problem) {
    QWidget* control = control_of(s, window, problem);
    if (control == nullptr) return false;
    std::vector<std::string> have;
    if (!list_items(control, &have)) {
        *problem = control_name(s) + " is not a list";
        return false;
    }
    // Order and number both count: a list holding A, B does not match a step that names B, A or
    // only A. A step with no texts expects an empty list.
    if (have == s.texts) return true;
    std::string listed;
    // Each item brings its own leading space, so the string joins straight onto "holds", and an
    // empty string can stand for an empty list.
    for (const std::string& item : have) listed += " " + quote_text(item);
    *problem = "list " + std::to_string(s.control) + " holds" + (listed.empty() ? " nothing" : listed);
    return false;
}

// ---- In the toolkit's own windows ----------------------------------------

bool run_dialog(const step&, QWidget*, play_context&, std::string*) { return true; }

bool run_open_file(const step& s, QWidget* window, play_context& player, std::string* problem) {
    return answer_open(s, window, player, false, problem);
}

bool run_open_folder(const step& s, QWidget* window, play_context& player, std::string* problem) {
    return answer_open(s, window, player, true, problem);
}

// A path to save to, or (flag) the name the dialog proposes, which must be
// the path.
bool run_save_file(const step& s, QWidget* window, play_context& player, std::string* problem) {
    QFileDialog* dialog = file_dialog_or_cancel(s, window, problem);
    // As in answer_open: false without a file dialog, true once the cancel is done.
    if (dialog == nullptr || s.cancel) return dialog != nullptr;
    QFileInfo info(xvt_path_text(player.resolve(s.path)));
    // The path is not checked for existence here, unlike in answer_open, since a save may create
    // the file.
    if (!s.flag) {
        accept_file(dialog, info);
        return true;
    }
    const QStringList proposed = dialog->selectedFiles();
    QFileInfo have(proposed.isEmpty() ? QString() : proposed.first());
    // Both sides are made absolute before they are compared, so a relative and a full spelling of
    // one path agree.
    if (have.absoluteFilePath() != info.absoluteFilePath()) {
        *problem = "the dialog proposes " +
                   (have.fileName().isEmpty() ? std::string("no name") : xvt_path_bytes(have.absoluteFilePath()));
        return false;
    }
    // The dialog is accepted with its own proposal untouched. Calling accept_file would select the
    // step's path and so replace the name being tested.
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    return true;
}

bool run_confirm(const step& s, QWidget* window, play_context&, std::string* problem) {
    auto* box = qobject_cast<QMessageBox*>(window);
    // button() gives null when the box does not offer that answer, so a box with only OK fails
    // here just as a window that is no message box does.
    QAbstractButton* button = box != nullptr ? box->button(s.flag ? QMessageBox::Yes : QMessageBox::No) : nullptr;
    if (button == nullptr) {
        *problem = "the question has no such answer";
        return false;
    }
    button->click();
    return true;
}

bool run_prompt(const step& s, QWidget* window, play_context&, std::string* problem) {
    auto* dialog = qobject_cast<QInputDialog*>(window);
    if (dialog == nullptr) {
        *problem = "not a prompt";
        return false;
    }
    // Without the flag the step cancels the prompt and no text is read. With it, the answer is the
    // second text, so the step must carry at least two.
    if (!s.flag) {
        dialog->reject();
        return true;
    }
    // Typed into the field, so the field's length limit holds as for a user.
    if (auto* edit = dialog->findChild<QLineEdit*>())
        edit->setText(xvt_text(s.texts[1]));
    else
        dialog->setTextValue(xvt_text(s.texts[1]));
    dialog->accept();
    return true;
}

bool run_error(const step&, QWidget* window, play_context&, std::string*) {
    // A QMessageBox is also a QDialog, so it is tested first in order to press its OK button.
    // Another dialog, or a box without OK, is accepted, and any other window is closed.
    auto* box = qobject_cast<QMessageBox*>(window);
    if (box != nullptr && box->button(QMessageBox::Ok) != nullptr) {
        box->button(QMessageBox::Ok)->click();
        return true;
    }
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->accept();
    else
        window->close();
    return true;
}

// ---- The task window, the clipboard and the files ------------------------

bool run_command(const step& s, QWidget*, play_context&, std::string* problem) {
    if (xvt_task_widget() == nullptr) {
        *problem = "there is no task window";
        return false;
    }
    // The number is narrowed to 16 bits, so it has to lie between -32768 and 32767; 65537 would go
    // out as 1.
    xvt_send_command(static_cast<int16_t>(s.number));
    return true;
}

bool run_menu(const step& s, QWidget*, play_context&, std::string* problem) {
    QAction* action = find_menu_item(s.texts, problem);
    if (action == nullptr) return false;
    // The last entry of a path may name a menu, which find_menu_item allows, but only an item can
    // be played.
    if (action->menu() != nullptr) {
        *problem = "that is a menu, not an item";
        return false;
    }
    // trigger() does nothing on a disabled action and knows nothing of a greyed menu above it, so
    // the whole path is tested before it is called.
    if (!menu_path_enabled(s.texts)) {
        *problem = "the item is greyed out";
        return false;
    }
    action->trigger();
    return true;
}

bool run_key(const step& s, QWidget*, play_context&, std::string* problem) {
    QMainWindow* task = xvt_task_widget();
    if (task == nullptr) {
        *problem = "there is no task window";
        return false;
    }
    // The same route as run_dialog_key, with the task window as the target in place of the step's
    // window.
    return send_keys(s.texts[0], task, problem);
}

bool run_clipboard_set(const step& s, QWidget*, play_context&, std::string*) {
    QGuiApplication::clipboard()->setText(xvt_text(s.texts[0]));
    return true;
}

bool run_clipboard_expect(const step& s, QWidget*, play_context&, std::string* problem) {
    std::string have = xvt_bytes(QGuiApplication::clipboard()->text());
    if (have == s.texts[0]) return true;
    *problem = "the clipboard holds " + quote_text(have);
    return false;
}

bool run_expect_file_bytes(const step& s, QWidget*, play_context& player, std::string* problem) {
    return file_holds(player.resolve(s.path), s.texts[0], problem);
}

bool run_expect_file_same(const step& s, QWidget*, play_context& player, std::string* problem) {
    // The step's path is the file under test and its first text names the file it must equal. Both
    // go through the player's resolve.
    const std::string path = player.resolve(s.path);
    // Tested before the other file is read, so when both are unreadable the problem names the file
    // under test.
    if (!file_readable(path, problem)) return false;
    const std::string other = player.resolve(s.texts[0]);
    std::string want;
    if (!read_file_bytes(other, &want)) {
        *problem = "cannot read " + other;
        return false;
    }
    return file_holds(path, want, problem);
}

bool run_expect_file_missing(const step& s, QWidget*, play_context& player, std::string* problem) {
    const std::string path = player.resolve(s.path);
    // exists() is true for a folder as well, so a folder at this path also fails the step.
    if (!QFileInfo::exists(xvt_path_text(path))) return true;
    *problem = path + " exists";
    return false;
}

bool run_expect_menu(const step& s, QWidget*, play_context&, std::string* problem) {
    // The item has to be there whichever state is expected: a step that expects a greyed item
    // fails when the item is absent. Unlike run_menu, this accepts a path that ends at a menu.
    if (find_menu_item(s.texts, problem) == nullptr) return false;
    // An enabled item under a greyed menu counts as greyed, by the same test run_menu applies
    // before it plays the item.
    if (menu_path_enabled(s.texts) == (s.number != 0)) return true;
    *problem = s.number != 0 ? "the item is greyed out" : "the item is enabled";
    return false;
}

bool run_snapshot(const step& s, QWidget*, play_context& player, std::string* problem) {
    // The player's top window comes first, then the active modal dialog, then the task window; the
    // step fails only when there is none of them.
    QWidget* top = player.top_window();
    if (top == nullptr) top = QApplication::activeModalWidget();
    if (top == nullptr) top = xvt_task_widget();
    if (top == nullptr) {
        *problem = "no window to render";
        return false;
    }
    std::string path = player.resolve(s.path);
    // grab() renders the widget and its children themselves, so windows lying over it on the
    // screen do not show. The format is named outright, so the file is a PNG whatever its suffix.
    if (!top->grab().save(xvt_path_text(path), "PNG")) {
        *problem = "cannot write " + path;
        return false;
    }
    return true;
}

// The verbs added by the program share this one entry, and the player picks the right one from the
// step.
bool run_program_verb(const step& s, QWidget*, play_context& player, std::string* problem) {
    return player.play_program_verb(s, problem);
}

}  // namespace script
