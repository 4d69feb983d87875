#include "viewer/picture_commands.h"

#include <QCoreApplication>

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
    if (!place_card_picture(model_->kind(), card.object, x, y)) return;
    model_->replace_card(row, std::move(card));
    model_->show(row);
}

void move_picture_command::redo() { place(x_, y_); }
void move_picture_command::undo() { place(old_x_, old_y_); }

bool move_picture_command::mergeWith(const QUndoCommand* other) {
    const auto* move = static_cast<const move_picture_command*>(other);
    if (!by_keys_ || !move->by_keys_ || move->card_id_ != card_id_) return false;
    x_ = move->x_;
    y_ = move->y_;
    return true;
}
