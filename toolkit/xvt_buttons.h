// Check boxes and radio buttons whose state only the program sets: a click
// sends the program a control event and changes nothing by itself. The
// dialogs' .ui files promote their check boxes and radio buttons to these.
#pragma once

#include <QCheckBox>
#include <QEvent>
#include <QRadioButton>
#include <QShortcutEvent>

namespace xvt_detail {

// Qt answers a button's mnemonic (Alt and its letter) with animateClick(),
// whose click comes about 100 ms later: an Enter pressed in between reaches
// the default button first, and the dialog closes on the old choice. A
// choice made from the keyboard is clicked at once instead. A letter that
// several controls share only moves the focus, as Qt does it.
template <class button_class>
bool click_on_mnemonic(button_class* button, QEvent* event) {
    if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous()) return false;
    if (!button->isEnabled()) return true;
    if (button->focusPolicy() & Qt::TabFocus) button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
}

}  // namespace xvt_detail

class XvtCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
    bool event(QEvent* event) override { return xvt_detail::click_on_mnemonic(this, event) || QCheckBox::event(event); }
};

class XvtRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit XvtRadioButton(QWidget* parent = nullptr) : QRadioButton(parent) { setAutoExclusive(false); }

protected:
    void nextCheckState() override {}
    bool event(QEvent* event) override {
        return xvt_detail::click_on_mnemonic(this, event) || QRadioButton::event(event);
    }
};
