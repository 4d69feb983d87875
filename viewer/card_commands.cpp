/*
 * Carries out the viewer's edits on the card model so that each can be undone and redone. A
 * constructor only records what is wanted; the first change comes from redo, which QUndoStack
 * calls on push. Undo and redo run in strict turn, so a row remembered by one is still right for
 * the other, while cards are found again by id. A card taken out is kept in the command until it
 * goes back. The commands hold a plain pointer to the model, which must outlive them.
 */
#include "viewer/card_commands.h"

#include <QCoreApplication>

#include "viewer/card_model.h"

namespace {
QString tr(const char* text) { return QCoreApplication::translate("card_commands", text); }
}  // namespace

add_card_command::add_card_command(card_model* model, const QString& title, const QString& text)
    : model_(model), title_(title), text_(text) {
    setText(tr("Add Card"));
}

// An id of 0 marks the first run, which makes the card. Later runs put back the very card that
// undo took out, so that id_ still finds it.
void add_card_command::redo() {
    if (id_ == 0) {
        row_ = model_->add_card(title_, text_);
        id_ = model_->id_of(row_);
    } else {
        model_->insert_card(row_, std::move(card_));
    }
    model_->show(row_);
}

void add_card_command::undo() {
    card_ = model_->remove_card(model_->row_of(id_));
    // Stays at the same row, or the last one if that is gone: removing row 4 of five cards shows
    // row 3. With no cards left this passes -1.
    model_->show(std::min(row_, model_->rowCount() - 1));
}

duplicate_card_command::duplicate_card_command(card_model* model, uint64_t source) : model_(model), source_(source) {
    setText(tr("Duplicate Card"));
}

void duplicate_card_command::redo() {
    if (id_ == 0) {
        // The source is looked up now by id, as its row may differ from when the command was made.
        row_ = model_->duplicate_card(model_->row_of(source_));
        id_ = model_->id_of(row_);
    } else {
        model_->insert_card(row_, std::move(card_));
    }
    model_->show(row_);
}

void duplicate_card_command::undo() {
    card_ = model_->remove_card(model_->row_of(id_));
    model_->show(model_->row_of(source_));
}

delete_card_command::delete_card_command(card_model* model, uint64_t id) : model_(model), id_(id) {
    setText(tr("Delete Card"));
}

// Keeps both the row and the card, since undo needs the two to put it back in place.
void delete_card_command::redo() {
    row_ = model_->row_of(id_);
    card_ = model_->remove_card(row_);
    model_->show(std::min(row_, model_->rowCount() - 1));
}

void delete_card_command::undo() {
    model_->insert_card(row_, std::move(card_));
    model_->show(row_);
}

set_title_command::set_title_command(card_model* model, uint64_t id, const QString& title)
    : model_(model), id_(id), title_(title), code_page_(model->code_page()) {
    setText(tr("Index Line"));
}

void set_title_command::redo() {
    old_row_ = model_->row_of(id_);
    // Copied before set_title, which rewrites the title field and may move the card to another
    // row.
    old_ = model_->document().card(size_t(old_row_));
    model_->show(model_->set_title(old_row_, title_, code_page_));
}

void set_title_command::undo() {
    // The card goes back whole, title field and all, where it was.
    model_->remove_card(model_->row_of(id_));
    model_->insert_card(old_row_, old_);
    model_->show(old_row_);
}

restore_card_command::restore_card_command(card_model* model, document_card restored)
    : model_(model), restored_(std::move(restored)) {
    setText(tr("Restore"));
}

void restore_card_command::redo() {
    old_row_ = model_->row_of(restored_.id);
    old_ = model_->remove_card(old_row_);
    // Worked out after the removal, so the place counts only the other cards and is the row to
    // insert at. restored_ is inserted as a copy because undo needs its id and a later redo the
    // whole card.
    const int row = int(model_->document().title_position(model_->document().title_of(restored_)));
    model_->insert_card(row, restored_);
    model_->show(row);
}

void restore_card_command::undo() {
    model_->remove_card(model_->row_of(restored_.id));
    model_->insert_card(old_row_, old_);
    model_->show(old_row_);
}

set_text_command::set_text_command(card_model* model, uint64_t id, const std::string& text)
    : model_(model), card_id_(id), text_(text) {
    setText(tr("Typing"));
    // Taken here, before redo first changes the text.
    old_ = model_->document().card(model_->document().index_of(id));
}

void set_text_command::redo() {
    const int row = model_->row_of(card_id_);
    model_->set_text(row, text_);
    model_->show(row);
}

void set_text_command::undo() {
    const int row = model_->row_of(card_id_);
    model_->replace_card(row, old_);
    model_->show(row);
}

// QUndoStack offers only commands with the same id(), which makes the cast valid. Only the new
// text is taken over; old_ stays that of the first change, so after "a", "ab", "abc" one undo goes
// back to before "a".
bool set_text_command::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const set_text_command*>(other);
    if (next->card_id_ != card_id_) return false;
    text_ = next->text_;
    return true;
}
