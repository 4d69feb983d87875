// The dialog that asks for a card's index line, for Add and for Index. What
// cannot be stored is refused as it is typed or pasted, and the dialog says
// why under the field.
#pragma once

#include <QDialog>

#include "cards/cardfile_document.h"

class QLabel;
class QLineEdit;

class index_dialog : public QDialog {
    Q_OBJECT
public:
    index_dialog(cardfile_kind kind, uint16_t code_page, const QString& title, const QString& caption,
                 QWidget* parent = nullptr);
    QString title() const;
    QLineEdit* field() const { return field_; }
    QLabel* reason() const { return reason_; }

private:
    QLineEdit* field_;
    QLabel* reason_;
    QString last_good_;
};
