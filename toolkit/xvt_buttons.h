// Check boxes and radio buttons whose state only the program sets: a click
// sends the program a control event and changes nothing by itself. The
// dialogs' .ui files promote their check boxes and radio buttons to these.
#pragma once

#include <QCheckBox>
#include <QRadioButton>

class XvtCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
};

class XvtRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit XvtRadioButton(QWidget* parent = nullptr) : QRadioButton(parent) { setAutoExclusive(false); }

protected:
    void nextCheckState() override {}
};
