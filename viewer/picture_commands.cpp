#include "viewer/picture_commands.h"

#include "viewer/card_model.h"

set_picture_command::set_picture_command(card_model* model, uint64_t id, std::string object, const QString& name)
    : model_(model), id_(id), object_(std::move(object)) {
    setText(name);
}

void set_picture_command::redo() {
    const int row = model_->row_of(id_);
    if (row < 0) return;
    document_card card = model_->document().card(size_t(row));
    old_ = card.object;
    card.object = object_;
    model_->replace_card(row, std::move(card));
    model_->show(row);
}

void set_picture_command::undo() {
    const int row = model_->row_of(id_);
    if (row < 0) return;
    document_card card = model_->document().card(size_t(row));
    card.object = old_;
    model_->replace_card(row, std::move(card));
    model_->show(row);
}
