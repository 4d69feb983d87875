// Changes to a card's picture as undo commands: a picture placed on the card
// (inserted or pasted) or taken off it. Each keeps the card's bytes before
// the text as they were, so that Undo gives the old picture back exactly.
#pragma once

#include <QString>
#include <QUndoCommand>
#include <string>
#include <vector>

#include "cards/cardfile_document.h"

class card_model;

class set_picture_command : public QUndoCommand {
public:
    // object: the card's new bytes before its text (picture_insert.h).
    // new_object: an RRG object, which the document gives an ID of its own.
    set_picture_command(card_model* model, uint64_t id, std::string object, const QString& name,
                        bool new_object = false);
    void redo() override;
    void undo() override;

private:
    card_model* model_;
    uint64_t id_;
    std::string object_;
    bool new_object_;
    std::string old_;
    bool old_added_ = false;
};

// A card's picture moved on the card: an MGC picture, or an RRG card's
// object. Consecutive moves of one card's picture by the arrow keys make one
// command, so that one Undo puts it back where it was; a drag with the mouse
// is one command of its own.
class move_picture_command : public QUndoCommand {
public:
    // x, y: the picture's new top-left corner, in the pixels of its place
    // (cards/card_object.h).
    move_picture_command(card_model* model, uint64_t id, int x, int y, bool by_keys = true);
    void redo() override;
    void undo() override;
    int id() const override { return 2; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    void place(int x, int y);
    card_model* model_;
    uint64_t card_id_;
    int x_, y_;
    bool by_keys_;
    int old_x_ = 0, old_y_ = 0;
};

// The cards of an MGC document as an RRG file holds them, with nothing lost:
// each picture as a static object of the same bits (cards/card_bitmap.h),
// every other byte as it is. False when a card's picture cannot be carried
// over; *failed is then its position.
bool cards_as_rrg(const cardfile_document& mgc, std::vector<document_card>* cards, size_t* failed);

// An MGC document made a Windows 3.1 (RRG) one, so that it can hold a
// picture in colour; Undo makes it MGC again, every card as it was.
class make_rrg_command : public QUndoCommand {
public:
    // cards: from cards_as_rrg. shown: the card to show after each step.
    make_rrg_command(card_model* model, std::vector<document_card> cards, uint64_t shown);
    void redo() override;
    void undo() override;

private:
    card_model* model_;
    std::vector<document_card> before_, after_;
    uint64_t shown_;
};
