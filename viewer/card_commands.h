// The edits of the viewer as undo commands. Each names its card by the id
// that the document gives it, since a card's row changes as cards come and go.
#pragma once

#include <QString>
#include <QUndoCommand>

#include "cards/cardfile_document.h"

class card_model;

class add_card_command : public QUndoCommand {
public:
    add_card_command(card_model* model, const QString& title, const QString& text);
    void redo() override;
    void undo() override;

private:
    card_model* model_;
    QString title_, text_;
    uint64_t id_ = 0;
    int row_ = -1;
    document_card card_;  // while undone
};

class duplicate_card_command : public QUndoCommand {
public:
    duplicate_card_command(card_model* model, uint64_t source);
    void redo() override;
    void undo() override;

private:
    card_model* model_;
    uint64_t source_;
    uint64_t id_ = 0;
    int row_ = -1;
    document_card card_;
};

class delete_card_command : public QUndoCommand {
public:
    delete_card_command(card_model* model, uint64_t id);
    void redo() override;
    void undo() override;

private:
    card_model* model_;
    uint64_t id_;
    int row_ = -1;
    document_card card_;
};

class set_title_command : public QUndoCommand {
public:
    set_title_command(card_model* model, uint64_t id, const QString& title);
    void redo() override;
    void undo() override;

private:
    card_model* model_;
    uint64_t id_;
    QString title_;
    // The page the title was typed in: a redo after the user picked another
    // encoding stores the same bytes as the first time.
    uint16_t code_page_;
    int old_row_ = -1;
    document_card old_;
};

// A card given back whole as it was read or last saved (Restore): title,
// text and all, at its place in title order.
class restore_card_command : public QUndoCommand {
public:
    restore_card_command(card_model* model, document_card restored);
    void redo() override;
    void undo() override;

private:
    card_model* model_;
    document_card restored_;
    document_card old_;
    int old_row_ = -1;
};

// Typing into one card's text makes one command of consecutive changes, so
// that one Undo takes back what was typed there.
class set_text_command : public QUndoCommand {
public:
    // stored: the text's bytes after the change.
    set_text_command(card_model* model, uint64_t id, const std::string& stored);
    void redo() override;
    void undo() override;
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    card_model* model_;
    uint64_t card_id_;
    std::string text_;
    document_card old_;
};
