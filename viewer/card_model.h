// The cards of one document for the list view, in the document's order, which
// is title order. Every change to the document goes through here, so that the
// view hears of it; the undo commands are its only callers for edits.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <unordered_map>

#include "bytes/code_pages.h"
#include "cards/cardfile_document.h"

class card_model : public QAbstractListModel {
    Q_OBJECT
public:
    explicit card_model(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    cardfile_document& document() { return document_; }
    const cardfile_document& document() const { return document_; }
    // Replaces the whole document, as opening a file does.
    void reset(cardfile_document document);

    cardfile_kind kind() const { return document_.kind(); }
    // The Windows code page in which the document's bytes are shown and
    // edited. A new page decodes every card anew and changes no byte.
    uint16_t code_page() const { return code_page_; }
    void set_code_page(uint16_t code_page);
    QString title(int row) const;
    QString text(int row) const;
    // Whether the card's title or text holds what; with Qt::CaseInsensitive
    // what must be given case-folded (QString::toCaseFolded).
    bool matches(int row, const QString& what, Qt::CaseSensitivity cs) const;
    int row_of(uint64_t id) const;
    uint64_t id_of(int row) const;

    // Edits, each reporting where the card is afterwards.
    int add_card(const QString& title, const QString& text);
    int duplicate_card(int row);
    // A card of another document, at its place in title order (File > Merge).
    int merge_card(document_card card);
    // The title is encoded in code_page, which is the model's own unless a
    // redo brings back one typed under another.
    int set_title(int row, const QString& title, uint16_t code_page);
    // The stored bytes of the text (splice_card_text makes them from an edit).
    void set_text(int row, const std::string& stored);
    document_card remove_card(int row);
    void insert_card(int row, document_card card);
    void replace_card(int row, document_card card);
    void move_card(int from, int to);
    // The document made one of another kind, its cards in the same rows
    // (cardfile_document::change_kind).
    void change_kind(cardfile_kind kind, std::vector<document_card> cards);

    // Asks the window to show the card at row, as every undo and redo does
    // for the card it changed.
    void show(int row) { emit show_requested(row); }

signals:
    // A card's text changed under the view (by undo or redo).
    void text_changed(int row);
    void show_requested(int row);

private:
    // Titles and texts decoded once, and kept until their card changes, so
    // that a find as the user types decodes nothing.
    // The title and text are searched as one string, split by U+FFFF,
    // which is no character and in no search, folded and as they are.
    struct decoded {
        QString title, text, searched, folded;
    };
    const decoded& decoded_of(int row) const;
    void forget(uint64_t id) { decoded_.erase(id); }

    cardfile_document document_;
    uint16_t code_page_ = CODE_PAGE_WINDOWS_1252;
    mutable std::unordered_map<uint64_t, decoded> decoded_;
};
