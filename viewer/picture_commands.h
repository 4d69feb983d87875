// Changes to a card's picture as undo commands: a picture placed on the card
// (inserted or pasted) or taken off it. Each keeps the card's bytes before
// the text as they were, so that Undo gives the old picture back exactly.
#pragma once

#include <QString>
#include <QUndoCommand>
#include <string>

#include "cards/cardfile_document.h"

class card_model;

class set_picture_command : public QUndoCommand {
public:
    // object: the card's new bytes before its text (picture_insert.h).
    set_picture_command(card_model* model, uint64_t id, std::string object, const QString& name);
    void redo() override;
    void undo() override;

private:
    card_model* model_;
    uint64_t id_;
    std::string object_;
    std::string old_;
};
