// File > Merge: the cards of another Cardfile join the open one, each at its
// place in title order, as one edit that one Undo takes back whole.
#pragma once

#include <QString>
#include <QUndoCommand>
#include <vector>

#include "cards/cardfile_document.h"

class card_model;

// The cards of from as they join a file of kind into, in from's order: each
// with its index entry, picture or object and text byte for byte when the
// kinds are one. Across kinds each picture is made what that kind holds: an
// MGC picture an RRG static object of the same bits, an RRG static picture
// (bitmap, DIB, metafile) an MGC black and white bitmap of the size and at
// the place it has on the card. An object that the kind cannot hold (an
// embedded or linked object, a picture that is not drawn) is left off and
// counted in not_held, for the caller to ask about first.
struct merge_cards {
    std::vector<document_card> cards;
    size_t not_held = 0;
    size_t converted = 0;  // pictures made what the kind holds
};
merge_cards cards_to_merge(cardfile_kind into, const cardfile_document& from);

class merge_cards_command : public QUndoCommand {
public:
    merge_cards_command(card_model* model, std::vector<document_card> cards, const QString& file_name);
    void redo() override;
    void undo() override;

private:
    card_model* model_;
    std::vector<document_card> cards_;  // before the first redo
    std::vector<uint64_t> ids_;         // in the order they were put in
    // While undone: each card with the row it was taken from, last put in
    // first, so that putting them back in the other order restores every row.
    std::vector<std::pair<int, document_card>> taken_;
};

class QUndoStack;
class QWidget;

// Merges the cards of from, read from the file named file_name, into the
// model's document as one command on undo, after asking parent's user about
// letters that from holds in another code page (from_code_page, the page it
// is shown in) and keep their bytes, about
// pictures or objects that the document's kind cannot hold, and refusing
// what would take the document past the cards a Cardfile holds. Gives what
// the status bar says of it, or an empty string when the user cancelled or
// the merge was refused (which a message box has said).
QString merge_document(QWidget* parent, card_model* model, QUndoStack* undo, const cardfile_document& from,
                       const QString& file_name, uint16_t from_code_page);
