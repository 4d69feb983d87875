#include "viewer/index_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>
#include <QVBoxLayout>

#include "viewer/card_text.h"
#include "viewer/viewer_help.h"

index_dialog::index_dialog(cardfile_kind kind, uint16_t code_page, const QString& title, const QString& caption,
                           QWidget* parent)
    : QDialog(parent), last_good_(title) {
    setWindowTitle(caption);
    auto* prompt = new QLabel(tr("&Index line:"), this);
    field_ = new QLineEdit(title, this);
    field_->setObjectName("index_line");
    prompt->setBuddy(field_);
    field_->setMinimumWidth(field_->fontMetrics().averageCharWidth() * int(DOCUMENT_MAX_TITLE_CHARS + 4));
    reason_ = new QLabel(this);
    reason_->setObjectName("reason");
    reason_->setWordWrap(true);
    // In the window's own text colour, bold: the theme's bright text is
    // white on many light themes.
    QFont bold = reason_->font();
    bold.setBold(true);
    reason_->setFont(bold);

    // Each change is checked whole; one that cannot be stored goes back, so
    // that a paste is refused rather than cut. Changes that the program makes
    // itself (clear, setText) are checked as well, so that the text to go
    // back to is always the one shown before.
    connect(field_, &QLineEdit::textChanged, this, [this, kind, code_page](const QString& text) {
        if (text == last_good_) return;
        const QString why = card_text_refusal(kind, code_page, text, DOCUMENT_MAX_TITLE_CHARS, true);
        if (why.isEmpty()) {
            // The last refusal stays in sight, so that a letter taken back
            // while typing on is not missed.
            last_good_ = text;
            return;
        }
        const int position = field_->cursorPosition() - int(text.size() - last_good_.size());
        field_->setText(last_good_);
        field_->setCursorPosition(std::clamp(position, 0, int(last_good_.size())));
        reason_->setText(why);
        // Where the eye is, as the card's text says it.
        QToolTip::showText(field_->mapToGlobal(QPoint(0, field_->height())), why, field_);
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    add_help_button(buttons, viewer_topic::editing);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(field_);
    layout->addWidget(reason_);
    layout->addWidget(buttons);
    field_->selectAll();
}

QString index_dialog::title() const { return field_->text(); }
