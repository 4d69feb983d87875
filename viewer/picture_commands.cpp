/*
 * Changes card pictures, and the kind of a whole document, as undo commands. The picture commands
 * remember a card by its ID and look up its row each time, since rows can shift between undo and
 * redo; if the card is not found they do nothing. They edit a copy of the card, hand it to the
 * model and show that row. The change of kind instead keeps the full card list of each side, the
 * RRG one made beforehand by cards_as_rrg.
 */
#include "viewer/picture_commands.h"

#include <QCoreApplication>

#include "cards/card_bitmap.h"
#include "cards/card_object.h"
#include "viewer/card_model.h"

set_picture_command::set_picture_command(card_model* model, uint64_t id, std::string object, const QString& name,
                                         bool new_object)
    : model_(model), id_(id), object_(std::move(object)), new_object_(new_object) {
    setText(name);
}

void set_picture_command::redo() {
    const int row = model_->row_of(id_);
    if (row < 0) return;
    document_card card = model_->document().card(size_t(row));
    // The old object and its flag are noted on every redo, so undo puts back exactly what this run
    // replaced.
    old_ = card.object;
    old_added_ = card.object_added;
    card.object = object_;
    card.object_added = false;
    if (new_object_) model_->document().give_new_object_id(card);
    model_->replace_card(row, std::move(card));
    model_->show(row);
}

void set_picture_command::undo() {
    const int row = model_->row_of(id_);
    if (row < 0) return;
    document_card card = model_->document().card(size_t(row));
    card.object = old_;
    card.object_added = old_added_;
    model_->replace_card(row, std::move(card));
    model_->show(row);
}

// The old place is read here, so the command has to be constructed before the picture moves.
move_picture_command::move_picture_command(card_model* model, uint64_t id, int x, int y, bool by_keys)
    : model_(model), card_id_(id), x_(x), y_(y), by_keys_(by_keys) {
    setText(model->kind() == cardfile_kind::rrg ? QCoreApplication::translate("card_commands", "Move Object")
                                                : QCoreApplication::translate("card_commands", "Move Picture"));
    const int row = model_->row_of(id);
    if (row >= 0) {
        const std::string& o = model_->document().card(size_t(row)).object;
        card_picture_place at;
        if (card_picture_of(model_->kind(), reinterpret_cast<const uint8_t*>(o.data()), o.size(), &at)) {
            old_x_ = at.left;
            old_y_ = at.top;
        }
    }
}

void move_picture_command::place(int x, int y) {
    const int row = model_->row_of(card_id_);
    if (row < 0) return;
    document_card card = model_->document().card(size_t(row));
    // The object is changed in the copy, so a failure leaves the document untouched.
    if (!place_card_picture(model_->kind(), card.object, x, y)) return;
    model_->replace_card(row, std::move(card));
    model_->show(row);
}

void move_picture_command::redo() { place(x_, y_); }
void move_picture_command::undo() { place(old_x_, old_y_); }

// Only the target is taken over; the old place stays that of the first move. Steps from 10 to 11
// and 11 to 12 become one from 10 to 12, and Undo returns to 10. QUndoStack offers only commands
// with the same id(), which the cast relies on.
bool move_picture_command::mergeWith(const QUndoCommand* other) {
    const auto* move = static_cast<const move_picture_command*>(other);
    if (!by_keys_ || !move->by_keys_ || move->card_id_ != card_id_) return false;
    x_ = move->x_;
    y_ = move->y_;
    return true;
}

// On false, failed holds the index of the card that could not be converted, and cards only those
// before it, so the caller must not use the list.
bool cards_as_rrg(const cardfile_document& mgc, std::vector<document_card>* cards, size_t* failed) {
    cards->clear();
    cards->reserve(mgc.size());
    for (size_t k = 0; k < mgc.size(); ++k) {
        document_card card = mgc.card(k);
        if (card.object != mgc_no_picture()) {
            card.object = rrg_object_of_mgc_picture(card.object);
            if (card.object.empty()) {
                *failed = k;
                return false;
            }
        }
        // A card without a picture keeps its two zero bytes, which in RRG
        // mean no object.
        card.object_added = false;
        cards->push_back(std::move(card));
    }
    return true;
}

// Copies the cards as they are now, so the document must not change between construction and the
// first redo.
make_rrg_command::make_rrg_command(card_model* model, std::vector<document_card> cards, uint64_t shown)
    : model_(model), after_(std::move(cards)), shown_(shown) {
    setText(QCoreApplication::translate("card_commands", "Make Windows 3.1 Cardfile"));
    const cardfile_document& document = model->document();
    before_.reserve(document.size());
    for (size_t k = 0; k < document.size(); ++k) before_.push_back(document.card(k));
}

void make_rrg_command::redo() {
    model_->change_kind(cardfile_kind::rrg, after_);
    // The objects' IDs, given on the first redo, stay the same on the next.
    after_.clear();
    for (size_t k = 0; k < model_->document().size(); ++k) after_.push_back(model_->document().card(k));
    const int row = model_->row_of(shown_);
    if (row >= 0) model_->show(row);
}

// Always goes back to MGC, so the command is meant for documents of that kind.
void make_rrg_command::undo() {
    model_->change_kind(cardfile_kind::mgc, before_);
    const int row = model_->row_of(shown_);
    if (row >= 0) model_->show(row);
}
