// The arrow keys within a group of radio buttons. The dialogs' radio buttons
// are not auto-exclusive (the program keeps its groups itself), and so Qt's
// own arrow-key movement between them is gone: Qt would only walk the tab
// chain, out of the group and without a word to the program. Here an arrow
// moves the focus to the neighbour in the group and clicks it, so that the
// program hears of it as of a mouse click and sets the check mark itself.
//
// A group is what the program takes for one: radio buttons with consecutive
// control ids; and, so that two groups whose ids happen to meet stay apart,
// only those that share one layout.
#include "toolkit/xvt_buttons.h"
#include "toolkit/xvt_internal.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>

#include <map>
#include <vector>

namespace xvt_detail {
namespace {

// The layout that holds the widget itself, searched from its parent's
// top layout down through the nested ones; null when none does.
QLayout* layout_holding(QLayout* layout, QWidget* widget) {
    if (layout == nullptr) return nullptr;
    if (layout->indexOf(widget) >= 0) return layout;
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout* found = layout_holding(layout->itemAt(i)->layout(), widget)) return found;
    }
    return nullptr;
}

QLayout* layout_holding(QWidget* widget) {
    QWidget* parent = widget->parentWidget();
    return parent == nullptr ? nullptr : layout_holding(parent->layout(), widget);
}

bool control_id_of(const QWidget* widget, int* id) {
    bool ok = false;
    *id = widget->property("ctlId").toInt(&ok);
    return ok;
}

// The radio buttons beside this one: same parent widget, same layout, by id.
std::map<int, XvtRadioButton*> neighbours_of(XvtRadioButton* button) {
    std::map<int, XvtRadioButton*> found;
    QWidget* parent = button->parentWidget();
    if (parent == nullptr) return found;
    QLayout* layout = layout_holding(button);
    for (XvtRadioButton* other : parent->findChildren<XvtRadioButton*>(Qt::FindDirectChildrenOnly)) {
        int id = 0;
        if (control_id_of(other, &id) && layout_holding(other) == layout) found.emplace(id, other);
    }
    return found;
}

// The next button that can take the focus, stepping through consecutive
// ids from the focused one; null at the end of the group. The ends do not
// wrap, as in Qt's own auto-exclusive groups.
XvtRadioButton* step_from(XvtRadioButton* button, int step) {
    int id = 0;
    if (!control_id_of(button, &id)) return nullptr;
    const std::map<int, XvtRadioButton*> group = neighbours_of(button);
    for (int next = id + step;; next += step) {
        auto found = group.find(next);
        if (found == group.end()) return nullptr;
        if (found->second->isEnabled() && !found->second->isHidden()) return found->second;
    }
}

// The whole group of the button: the run of consecutive ids around it.
std::vector<XvtRadioButton*> group_of(XvtRadioButton* button) {
    std::vector<XvtRadioButton*> members;
    int id = 0;
    if (!control_id_of(button, &id)) return members;
    const std::map<int, XvtRadioButton*> group = neighbours_of(button);
    int first = id;
    while (group.count(first - 1) != 0) --first;
    for (int next = first; group.count(next) != 0; ++next) members.push_back(group.at(next));
    return members;
}

bool can_take_focus(const QWidget* button) { return button->isEnabled() && !button->isHidden(); }

// A group is one Tab stop, as Qt's own groups are: Tab reaches the button
// that has the focus, else the checked one, else the first that can take
// the focus; the arrows move within the group. Every button still takes the
// focus by a click.
void fix_tab_stop(XvtRadioButton* button) {
    const std::vector<XvtRadioButton*> members = group_of(button);
    XvtRadioButton* stop = nullptr;
    for (XvtRadioButton* m : members)
        if (stop == nullptr && m->hasFocus()) stop = m;
    for (XvtRadioButton* m : members)
        if (stop == nullptr && m->isChecked() && can_take_focus(m)) stop = m;
    for (XvtRadioButton* m : members)
        if (stop == nullptr && can_take_focus(m)) stop = m;
    for (XvtRadioButton* m : members) {
        Qt::FocusPolicy policy = m->focusPolicy();
        m->setFocusPolicy(m == stop ? Qt::FocusPolicy(policy | Qt::TabFocus) : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

// +1 for the next button, -1 for the previous one, 0 for a key that is not
// the group's. Left and Right follow the reading direction.
int step_of(const QKeyEvent* key, const QWidget* button) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier) return 0;
    const bool reversed = button->layoutDirection() == Qt::RightToLeft;
    switch (key->key()) {
    case Qt::Key_Up: return -1;
    case Qt::Key_Down: return 1;
    case Qt::Key_Left: return reversed ? 1 : -1;
    case Qt::Key_Right: return reversed ? -1 : 1;
    default: return 0;
    }
}

class radio_arrow_keys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<XvtRadioButton*>(watched);
        if (button == nullptr) return false;
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut ||
            event->type() == QEvent::EnabledChange || event->type() == QEvent::ShowToParent ||
            event->type() == QEvent::HideToParent)
            fix_tab_stop(button);
        if (event->type() != QEvent::KeyPress) return false;
        const int step = step_of(static_cast<QKeyEvent*>(event), button);
        if (step == 0) return false;
        // A disabled button hears no keys (filters see them first).
        if (!button->isEnabled()) return false;
        // The arrow is the group's, even at its end, where nothing moves.
        XvtRadioButton* target = step_from(button, step);
        if (target == nullptr) return true;
        // Focus, then the click that tells the program; the click comes
        //    last because the program may close the dialog on it.
        target->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        target->click();
        return true;
    }
};

}  // namespace

void wire_radio_keys(QDialog* dialog) {
    auto* keys = new radio_arrow_keys(dialog);
    for (XvtRadioButton* button : dialog->findChildren<XvtRadioButton*>()) {
        int id = 0;
        if (!control_id_of(button, &id)) continue;
        button->installEventFilter(keys);
        QObject::connect(button, &QAbstractButton::toggled, button, [button] { fix_tab_stop(button); });
        fix_tab_stop(button);
    }
}

}  // namespace xvt_detail
