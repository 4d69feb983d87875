// A Cardfile as a document that an editor can change without losing anything
// it does not understand. Unlike the card list, which keeps titles and texts
// only, the document keeps every card's index bytes, flag byte, title field,
// picture or object bytes and text exactly as the file holds them, so that a
// file saved without changes is written back byte for byte, and a file saved
// after edits differs only in what was edited.
//
// Titles and texts are kept as the file's Windows-1252 bytes; converting
// them for display is the caller's business. The kinds and their layouts are
// those of cards/card_object.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cards/card_object.h"
#include "cards/cardfile_layout.h"

// Limits of Windows Cardfile that an editor keeps: the cards of one file, the
// characters of a title, and the bytes of a text that every reader of the
// length field, taken as signed, still reads whole.
constexpr size_t DOCUMENT_MAX_CARDS = CARDFILE_MAX_CARDS;
constexpr size_t DOCUMENT_MAX_TITLE_CHARS = CARDFILE_TITLE_CHARS;
constexpr size_t DOCUMENT_MAX_TEXT_BYTES = 0x7FFF;
// The characters of a card's text as Windows Cardfile holds them and every
// command of the program reads them: new text stops there, while a longer
// text that a file already holds stays whole.
constexpr size_t DOCUMENT_MAX_NEW_TEXT_CHARS = CARDFILE_MAX_TEXT;

struct document_card {
    uint64_t id = 0;     // names the card for the session; never stored
    std::string entry;   // the whole index entry as read (its offset field is rewritten)
    std::string object;  // the data block before the text length: picture or object, opaque
    std::string text;    // the stored text bytes, without the length
    // The text's length was stored with a high byte of 0xFF (card_object.h);
    // kept while the text is as read, so that the card is written back so.
    bool short_length = false;
    // The object was given its ID in this session (a duplicate's), so the
    // header's last object ID follows it.
    bool object_added = false;
};

enum class document_load {
    loaded,
    cannot_open,      // missing, unreadable, or not a regular file
    not_a_cardfile,   // no Cardfile signature
    unreadable_kind,  // a kind of Cardfile that is recognised but not read (DKO)
    damaged,          // a length, offset or object runs past the end of the file
    too_large,        // more bytes than a Cardfile can hold
};

class cardfile_document {
public:
    // An empty document of the given kind, as File > New makes it.
    explicit cardfile_document(cardfile_kind kind = cardfile_kind::mgc);

    // Reads the file at path. On anything but loaded the document is left as
    // it was.
    document_load load(const char* path);
    // The same for the bytes of a whole file, which the document keeps as
    // read (a Cardfile rebuilt from another format).
    document_load load_bytes(std::string bytes);
    // Writes the document to path through a stream that replaces the file
    // only once it is whole; false when any write, the sync or the rename
    // failed, and then the file at path is as it was. A document whose cards
    // are as they were read writes the bytes it read.
    bool save(const char* path);
    // The bytes that save writes.
    std::string bytes() const;
    // Whether the file at path is no longer the one this document last read
    // or saved there: another program replaced or changed it, or removed it.
    // Told by its device, inode, size and times, and where those
    // changed, by its bytes, so that a file rewritten as it was does not
    // count. False for a document that was never read or saved.
    bool changed_on_disk(const char* path);

    cardfile_kind kind() const { return kind_; }
    size_t size() const { return cards_.size(); }
    const document_card& card(size_t index) const { return cards_[index]; }
    // The position of the card with that id, or size() when there is none.
    size_t index_of(uint64_t id) const;

    // The title up to its terminator in the title field, and the text.
    std::string title(size_t index) const;
    std::string title_of(const document_card& card) const;
    const std::string& text(size_t index) const { return cards_[index].text; }
    // The kind that the last load recognised, also when it was not read.
    cardfile_kind kind_seen() const { return kind_seen_; }
    // The kind of the file as read or last saved, which a change of kind
    // leaves behind until the next save.
    cardfile_kind read_kind() const { return read_kind_; }

    // Edits. Titles and texts are given in the file's encoding and within
    // the limits above; the caller refuses what is not.
    //
    // A new card with that title and text at its place in title order; its
    // position is returned.
    size_t add_card(const std::string& title, const std::string& text);
    // A copy of the card at index, with an object of its own, placed after
    // it; its position is returned.
    size_t duplicate_card(size_t index);
    // A card of another document (File > Merge) at its place in title order,
    // with its index entry, picture or object and text as that file holds
    // them, and with an id of this document; an object gets an ID of this
    // file, as a duplicate's does, since two objects of one file never share
    // one. The caller has made sure that this kind holds its object. Its
    // position is returned.
    size_t merge_card(document_card card);
    // Sets the title and moves the card to its place in title order; the new
    // position is returned.
    size_t set_title(size_t index, const std::string& title);
    void set_text(size_t index, const std::string& text);
    // Takes the card out and gives it back, so that it can be put back as it
    // was with insert_card.
    document_card remove_card(size_t index);
    void insert_card(size_t index, document_card card);
    void move_card(size_t from, size_t to);
    // Writes a title into a card's title field, zero bytes after it.
    void write_title(document_card& card, const std::string& title) const;
    // Gives a card's new OLE object (RRG) an ID above every one the file
    // holds and marks it added, so that the header's last object ID follows.
    void give_new_object_id(document_card& card) const;
    // Makes the document one of another kind, which the next save writes:
    // the header of that kind (as read, when it is the kind that was read),
    // and these cards, in order, each holding its picture or object as that
    // kind holds it (the caller converts them). An RRG object whose ID is 0
    // gets one above every other and is marked added.
    void change_kind(cardfile_kind kind, std::vector<document_card> cards);
    // Puts a card back as it was before an edit, entry and all.
    void replace_card(size_t index, document_card card) { cards_[index] = std::move(card); }

    // Where a card with this title goes in title order: after every card
    // whose title is not greater, ignoring the case of A to Z.
    size_t title_position(const std::string& title) const;
    // The card with that id as the file held it when read or last saved;
    // none for a card added since.
    std::optional<document_card> card_as_read(uint64_t id) const;

private:
    document_card make_card(const std::string& title, const std::string& text);
    bool as_read() const;

    cardfile_kind kind_;
    cardfile_kind kind_seen_;
    cardfile_kind read_kind_;
    std::string header_;  // as read: signature, count, and the kind's own fields
    std::vector<document_card> cards_;
    std::string read_bytes_;  // the file as read or last saved
    // The cards as read_bytes_ holds them: where each one's pieces lie
    // there, rather than a second copy of every card.
    struct read_card {
        uint64_t id = 0;
        size_t entry_at = 0, entry_size = 0;
        // The data offset in the entry as the cards hold it: a file saved as
        // read keeps its own offsets, while the cards are given those of the
        // layout that an edited save writes.
        uint32_t offset = 0;
        size_t object_at = 0, object_size = 0;
        size_t text_at = 0, text_size = 0;
        bool short_length = false;
    };
    std::vector<read_card> read_cards_;
    uint64_t next_id_ = 1;
    // The file as it was when read or saved last.
    struct file_stamp {
        uint64_t device = 0, inode = 0, size = 0;
        // Modification and status change times: a program can set the first
        // back, but not the second.
        int64_t seconds = 0, nanoseconds = 0, change_seconds = 0, change_nanoseconds = 0;
        bool known = false;
        bool operator==(const file_stamp&) const = default;
    } stamp_;
    static file_stamp stamp_of(const char* path);
};
