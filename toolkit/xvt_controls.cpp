// Controls of a dialog: finding them by id, their texts, check marks and
// enabled state. Texts are Windows-1252 bytes; a field marked "xvtPath"
// holds a path in the file system's encoding.
#include "toolkit/xvt_internal.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace {

bool holds_path(const QWidget* widget) { return widget->property("xvtPath").toBool(); }

// Line breaks inside the program's texts are CR LF; Qt's editors use LF.
QString from_program_lines(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }
QString to_program_lines(QString text) { return text.replace(QLatin1String("\n"), QLatin1String("\r\n")); }

QString text_of(QWidget* widget) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) return to_program_lines(edit->toPlainText());
    if (auto* edit = qobject_cast<QTextEdit*>(widget)) return to_program_lines(edit->toPlainText());
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        QListWidgetItem* item = list->currentItem();
        return item != nullptr ? item->text() : QString();
    }
    return widget->windowTitle();
}

void set_text_of(QWidget* widget, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        edit->setPlainText(from_program_lines(text));
    } else if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
        edit->setPlainText(from_program_lines(text));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setTextFormat(Qt::PlainText);  // a '<' in a card title is no markup
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (combo->isEditable()) combo->setEditText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    } else {
        widget->setWindowTitle(text);
    }
}

}  // namespace

using namespace xvt_detail;

QWidget* xvt_control(QWidget* dialog, int control_id) {
    if (dialog == nullptr) return nullptr;
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        // A dialog opened from this one's handler is its child window.
        if (child->window() != dialog) continue;
        QVariant id = child->property("ctlId");
        if (id.isValid() && id.toInt() == control_id) return child;
    }
    return nullptr;
}

WINDOW GET_CTL_WINDOW(WINDOW dialog, int16_t control_id) {
    return register_window(xvt_control(lookup(dialog), control_id));
}

char* GET_TITLE(WINDOW win, char* buffer, int size) {
    QWidget* widget = lookup(win);
    if (widget == nullptr || buffer == nullptr || size <= 0) return nullptr;
    QString text = text_of(widget);
    return copy_cut(holds_path(widget) ? xvt_path_bytes(text) : xvt_bytes(text), buffer, size);
}

void SET_TITLE(WINDOW win, const char* text) {
    QWidget* widget = lookup(win);
    if (widget == nullptr) return;
    const char* bytes = text != nullptr ? text : "";
    set_text_of(widget, holds_path(widget) ? xvt_path_text(bytes) : xvt_text(bytes));
}

void WIN_CHECK_BOX(WINDOW win, int flag) {
    auto* button = qobject_cast<QAbstractButton*>(lookup(win));
    if (button == nullptr || !button->isCheckable()) return;
    button->setChecked(flag != 0);
}

int GET_CHECKED_STATE(WINDOW win) {
    auto* button = qobject_cast<QAbstractButton*>(lookup(win));
    return button != nullptr && button->isChecked() ? 1 : 0;
}

void WIN_CHECK_RADIO_BUTTON(WINDOW win, const WINDOW* group, int count) {
    // The program keeps its groups exclusive itself; Qt's own exclusivity
    // would refuse to clear the one checked button.
    for (int i = 0; group != nullptr && i < count; ++i) {
        auto* button = qobject_cast<QAbstractButton*>(lookup(group[i]));
        if (button == nullptr || group[i] == win) continue;
        button->setAutoExclusive(false);
        button->setChecked(false);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(lookup(win))) {
        button->setAutoExclusive(false);
        button->setCheckable(true);
        button->setChecked(true);
    }
}

void ENABLE_WINDOW(WINDOW win, int flag) {
    if (QWidget* widget = lookup(win)) widget->setEnabled(flag != 0);
}
