/*
 * Presents the document's cards as a flat list of titles and passes edits on to the document,
 * telling the views of each. Cards hold bytes in a code page; decoded_of turns them into text on
 * demand and caches the result by card id. Any edit that changes a card's bytes must therefore
 * forget its entry before views read it again. Row changes are announced around the document's own
 * change, as Qt requires.
 */
#include "viewer/card_model.h"

#include "viewer/card_text.h"

card_model::card_model(QObject* parent) : QAbstractListModel(parent) {}

// A list has rows only under the invalid root index.
int card_model::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(document_.size()); }

QVariant card_model::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole) {
        const QString t = title(index.row());
        return t.isEmpty() && role == Qt::AccessibleTextRole ? tr("(no index line)") : t;
    }
    if (role == Qt::ToolTipRole) return title(index.row());
    return QVariant();
}

Qt::ItemFlags card_model::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

// The cache must go too, since ids in the new document may match those of other cards in the old
// one.
void card_model::reset(cardfile_document document) {
    beginResetModel();
    document_ = std::move(document);
    decoded_.clear();
    endResetModel();
}

// The stored bytes stay as they are and only their reading changes. The cache is emptied before
// the signal because views may ask for titles at once.
void card_model::set_code_page(uint16_t code_page) {
    if (code_page == code_page_) return;
    code_page_ = code_page;
    decoded_.clear();
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

// Keyed by id, so entries stay right when rows shift. The reference lasts only as long as the
// entry, so use it before changing the model.
const card_model::decoded& card_model::decoded_of(int row) const {
    const uint64_t id = document_.card(size_t(row)).id;
    auto at = decoded_.find(id);
    if (at == decoded_.end()) {
        decoded d;
        d.title = decode_card_text(document_.kind(), code_page_, document_.title(size_t(row)));
        d.text = decode_card_text(document_.kind(), code_page_, document_.text(size_t(row)));
        // U+FFFF is no character, so it keeps a match from running from title into text: with
        // title "ab" and text "cd", "bc" is not found.
        d.searched = d.title + QChar(char16_t(0xFFFF)) + d.text;
        d.folded = d.searched.toCaseFolded();
        at = decoded_.emplace(id, std::move(d)).first;
    }
    return at->second;
}

QString card_model::title(int row) const { return decoded_of(row).title; }

QString card_model::text(int row) const { return decoded_of(row).text; }

namespace {
// Whether text holds what: the first character is looked for with the
// vectorised search for one character, and only where it is found are the
// rest compared; for the short words typed into a find that is several times
// quicker than a general string search.
bool holds(const QString& text, const QString& what) {
    if (what.isEmpty()) return true;
    const QStringView rest = QStringView(what).mid(1);
    // Looking for "nan" in "banana", the first 'n' is at 2 and the rest, "an", matches at 3. Once
    // what is left is shorter than the word, no later place can fit it and the loop ends.
    for (qsizetype at = text.indexOf(what[0]); at >= 0 && at + what.size() <= text.size();
         at = text.indexOf(what[0], at + 1))
        if (QStringView(text).mid(at + 1, rest.size()) == rest) return true;
    return false;
}
}  // namespace

// Only the card's side is folded here; for a search that ignores case the caller must pass what
// already case folded.
bool card_model::matches(int row, const QString& what, Qt::CaseSensitivity cs) const {
    const decoded& d = decoded_of(row);
    return holds(cs == Qt::CaseSensitive ? d.searched : d.folded, what);
}

// Gives -1 for an id the document lacks, while id_of gives 0 for a row out of range.
int card_model::row_of(uint64_t id) const {
    const size_t at = document_.index_of(id);
    return at < document_.size() ? int(at) : -1;
}

uint64_t card_model::id_of(int row) const { return row >= 0 && row < rowCount() ? document_.card(size_t(row)).id : 0; }

int card_model::add_card(const QString& title, const QString& text) {
    const std::string stored = encode_card_text(kind(), code_page_, title);
    // Qt must hear the row before the card goes in, so the place is asked for first; it has to be
    // the one where the document then puts the card.
    const int row = int(document_.title_position(stored));
    beginInsertRows(QModelIndex(), row, row);
    document_.add_card(stored, encode_card_text(kind(), code_page_, text));
    endInsertRows();
    return row;
}

int card_model::merge_card(document_card card) {
    const int row = int(document_.title_position(document_.title_of(card)));
    beginInsertRows(QModelIndex(), row, row);
    const int at = int(document_.merge_card(std::move(card)));
    endInsertRows();
    return at;
}

// The copy is announced directly below its source, whatever the title order.
int card_model::duplicate_card(int row) {
    beginInsertRows(QModelIndex(), row + 1, row + 1);
    const int at = int(document_.duplicate_card(size_t(row)));
    endInsertRows();
    return at;
}

// The card is taken out first so that its old title does not count in finding the new place. With
// A, B, C, renaming A to Z leaves B, C and puts it at row 2, which is returned. The code page is
// the caller's and may differ from the one shown.
int card_model::set_title(int row, const QString& title, uint16_t code_page) {
    const std::string stored = encode_card_text(kind(), code_page, title);
    document_card card = remove_card(row);
    forget(card.id);
    document_.write_title(card, stored);
    const int to = int(document_.title_position(stored));
    insert_card(to, std::move(card));
    return to;
}

// The list shows titles only, so no dataChanged is sent.
void card_model::set_text(int row, const std::string& stored) {
    forget(id_of(row));
    document_.set_text(size_t(row), stored);
    emit text_changed(row);
}

document_card card_model::remove_card(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    document_card card = document_.remove_card(size_t(row));
    endRemoveRows();
    forget(card.id);
    return card;
}

void card_model::insert_card(int row, document_card card) {
    beginInsertRows(QModelIndex(), row, row);
    // A card may come back under its old id with other bytes, so a cached decoding must go before
    // views ask for the new row.
    forget(card.id);
    document_.insert_card(size_t(row), std::move(card));
    endInsertRows();
}

void card_model::replace_card(int row, document_card card) {
    forget(card.id);
    // The card now in this row may have another id than the one replacing it, so both entries are
    // dropped.
    forget(id_of(row));
    document_.replace_card(size_t(row), std::move(card));
    emit dataChanged(index(row), index(row));
    emit text_changed(row);
}

// Qt refuses a move onto the same place, hence the early return. Moving row 1 to 3 passes 4 as the
// destination, moving 3 to 1 passes 1.
void card_model::move_card(int from, int to) {
    if (from == to) return;
    // beginMoveRows counts the destination before the move.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    document_.move_card(size_t(from), size_t(to));
    endMoveRows();
}

// No rows are announced as added or removed, so the new list must have as many cards as the old.
// The kind takes part in decoding, so every cached text is dropped.
void card_model::change_kind(cardfile_kind kind, std::vector<document_card> cards) {
    document_.change_kind(kind, std::move(cards));
    decoded_.clear();
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}
