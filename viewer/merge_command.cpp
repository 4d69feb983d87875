/*
 * Merges the cards of one Cardfile into the open one as a single undoable step. merge_document
 * checks the room, asks about differing code pages, has cards_to_merge copy and convert the cards,
 * asks again if some objects cannot come along, and only then pushes a merge_cards_command. Until
 * that push the model is unchanged, so each early return leaves the document as it was. The
 * command follows its cards by id, because their rows shift as others go in or out.
 */
#include "viewer/merge_command.h"

#include <algorithm>

#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QUndoStack>

#include "cards/card_bitmap.h"
#include "viewer/card_model.h"
#include "viewer/card_picture.h"
#include "viewer/card_text.h"
#include "viewer/picture_insert.h"
#include "viewer/viewer_help.h"

namespace {
// With n left at -1 the text has no plural form; a count of 0 or more picks the form and fills %n.
QString tr(const char* text, int n = -1) { return QCoreApplication::translate("merge_command", text, nullptr, n); }

// The bytes before the text of a card without a picture or object: a zero
// picture size (MGC) or object flag (RRG).
constexpr size_t EMPTY_OBJECT_SIZE = 2;

// An object of two bytes or fewer counts as none, so such a card passes between kinds unchanged
// and is in neither count.
bool holds_object(const document_card& card) { return card.object.size() > EMPTY_OBJECT_SIZE; }

// Whether any title or text has a byte that code pages read differently.
bool beyond_ascii(const cardfile_document& document) {
    // The cast matters where char is signed: byte 0xE9 would compare as -23 and never reach 0x80.
    const auto high = [](const std::string& s) {
        return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    };
    for (size_t k = 0; k < document.size(); ++k)
        if (high(document.title(k)) || high(document.text(k))) return true;
    return false;
}
}  // namespace

namespace {
// An RRG card's static picture as an MGC card holds it: drawn as the card
// shows it, at the size and place of its rectangle in the system font's
// pixels that MGC pictures are placed among, then made black and white
// (dithered, as Insert Picture offers first). Empty when it is not a static
// picture that the viewer draws.
std::string mgc_picture_of_rrg(const document_card& card) {
    card_picture_place place;
    const std::string& o = card.object;
    // place is read only once card_picture_of has succeeded. An object of another OLE format gives
    // an empty result, which cards_to_merge counts as not held.
    if (!card_picture_of(cardfile_kind::rrg, reinterpret_cast<const uint8_t*>(o.data()), o.size(), &place) ||
        place.ole_format != OLE_FORMAT_STATIC)
        return {};
    const card_picture drawn = picture_of(cardfile_kind::rrg, card, qRgb(0, 0, 0));
    if (drawn.image.isNull()) return {};
    // Without measured font pixels, 8 by 16 makes the scaling below one to one.
    const int char_width = drawn.char_pixels > 0 ? drawn.char_pixels : 8;
    const int line = drawn.line_pixels > 0 ? drawn.line_pixels : 16;
    // The size on the card, made smaller to fit it when it is larger.
    uint32_t width = 0, height = 0;
    // Converts from the drawn font's pixels to a font 8 wide and 16 high: with characters 10
    // pixels wide and lines of 20, a 50 by 100 rectangle becomes 40 by 80. The lower bound of 1
    // keeps a flat rectangle from giving a size of zero, or a negative one that would turn huge as
    // unsigned.
    card_fitted_size(uint32_t(std::max(1, drawn.place.width() * 8 / char_width)),
                     uint32_t(std::max(1, drawn.place.height() * 16 / line)), &width, &height);
    QImage image = drawn.image;
    // Scaling has to come before the dithering, as smooth scaling of black and white dots would
    // bring greys back.
    if (image.size() != QSize(int(width), int(height)))
        image = image.scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const card_bitmap bitmap = mgc_bitmap(rgba_of(image), mono_method::dithered);
    // Kept within the card, where an MGC picture lies.
    const int x = std::clamp(drawn.place.x() * 8 / char_width, 0, MGC_CARD_WIDTH - int(bitmap.width));
    const int y = std::clamp(drawn.place.y() * 16 / line, 0, MGC_CARD_HEIGHT - int(bitmap.height));
    return mgc_picture_object(bitmap, x, y);
}

// The card's picture or object as a file of kind into holds it; empty when
// that kind cannot hold it.
std::string object_for(cardfile_kind into, cardfile_kind from, const document_card& card) {
    // The same kind needs no conversion, so the bytes go over as they are, whatever the object is.
    if (into == from || !holds_object(card)) return card.object;
    if (from == cardfile_kind::mgc && into == cardfile_kind::rrg) return rrg_object_of_mgc_picture(card.object);
    if (from == cardfile_kind::rrg && into == cardfile_kind::mgc) return mgc_picture_of_rrg(card);
    return {};
}
}  // namespace

// Works on copies, leaving from as it was. Every card comes out, in the same order, even when its
// object is lost; only cards that hold an object and change kind are counted, each as either
// converted or not_held.
merge_cards cards_to_merge(cardfile_kind into, const cardfile_document& from) {
    merge_cards out;
    out.cards.reserve(from.size());
    for (size_t k = 0; k < from.size(); ++k) {
        document_card card = from.card(k);
        if (from.kind() != into && holds_object(card)) {
            card.object = object_for(into, from.kind(), card);
            if (card.object.empty()) {
                // Two zero bytes mean no picture in MGC and no object in RRG, so the card is valid
                // in either kind.
                card.object.assign(EMPTY_OBJECT_SIZE, '\0');
                ++out.not_held;
            } else {
                ++out.converted;
            }
        }
        out.cards.push_back(std::move(card));
    }
    return out;
}

merge_cards_command::merge_cards_command(card_model* model, std::vector<document_card> cards, const QString& file_name)
    : model_(model), cards_(std::move(cards)) {
    setText(QCoreApplication::translate("card_commands", "Merge %1").arg(file_name));
}

// QUndoStack calls this when the command is pushed, and again after each undo. The first run moves
// the cards into the model and notes their ids; later runs put back the cards that undo took out.
// Those must return under their old ids, since row_of looks them up afterwards.
void merge_cards_command::redo() {
    int first = -1;
    if (ids_.empty() && taken_.empty()) {
        for (document_card& card : cards_) {
            const int row = model_->merge_card(std::move(card));
            ids_.push_back(model_->id_of(row));
        }
        cards_.clear();
    } else {
        // Last taken goes in first, so each recorded row is right again when it is used. Cards at
        // rows 2 and 5 were taken as 5, then 2, and go back as 2, then 5.
        for (auto it = taken_.rbegin(); it != taken_.rend(); ++it)
            model_->insert_card(it->first, std::move(it->second));
        taken_.clear();
    }
    // Rows are looked up only when all cards are in, because a later card can push an earlier one
    // down.
    for (uint64_t id : ids_) {
        const int row = model_->row_of(id);
        if (first < 0 || row < first) first = row;
    }
    if (first >= 0) model_->show(first);
}

void merge_cards_command::undo() {
    for (auto it = ids_.rbegin(); it != ids_.rend(); ++it) {
        // The row is the one at the moment of removal, with the cards removed before already gone;
        // redo depends on exactly that.
        const int row = model_->row_of(*it);
        taken_.emplace_back(row, model_->remove_card(row));
    }
    // taken_ is last put in first; the first card was taken last.
    int first = taken_.empty() ? 0 : taken_.back().first;
    // Merge order need not be row order, so the lowest row is searched for. It is then held to the
    // last remaining row, which gives -1 when no card is left.
    for (const auto& [row, card] : taken_) first = std::min(first, row);
    model_->show(std::min(first, model_->rowCount() - 1));
}

// Returns the sentence to show the user, or an empty string when a box has already told them or
// they cancelled.
QString merge_document(QWidget* parent, card_model* model, QUndoStack* undo, const cardfile_document& from,
                       const QString& file_name, uint16_t from_code_page) {
    const size_t count = from.size();
    if (count == 0) return tr("\u201C%1\u201D holds no cards; nothing was merged.").arg(file_name);
    if (size_t(model->rowCount()) + count > DOCUMENT_MAX_CARDS) {
        QMessageBox box(QMessageBox::Warning, tr("Cannot Merge"),
                        tr("The cards of \u201C%1\u201D do not fit in this Cardfile.").arg(file_name), QMessageBox::Ok,
                        parent);
        box.setObjectName("merge_refused");
        box.setInformativeText(tr("It holds %1 cards and this one %2; a Cardfile holds at most %3. Nothing was merged.")
                                   .arg(QLocale().toString(qulonglong(count)), QLocale().toString(model->rowCount()),
                                        QLocale().toString(qulonglong(DOCUMENT_MAX_CARDS))));
        box.exec();
        return QString();
    }
    if (from_code_page != model->code_page() && beyond_ascii(from)) {
        // The names go into one arg call, so a file name that itself contains %2 is not filled in
        // by a later replacement.
        QMessageBox box(QMessageBox::Question, QCoreApplication::translate("merge_command", "Merge"),
                        tr("\u201C%1\u201D is shown in %2, this Cardfile in %3.")
                            .arg(file_name, code_page_label(from_code_page), code_page_label(model->code_page())),
                        QMessageBox::Cancel, parent);
        box.setObjectName("merge_code_page");
        box.setInformativeText(
            tr("Its cards keep their bytes, so their letters beyond ASCII show here as letters of %1.")
                .arg(code_page_label(model->code_page())));
        QPushButton* anyway = box.addButton(tr("Merge &Anyway"), QMessageBox::AcceptRole);
        box.setDefaultButton(QMessageBox::Cancel);
        add_help_button(&box, viewer_topic::merge);
        box.exec();
        // Anything but the Merge Anyway button, closing the box included, counts as a cancel.
        if (box.clickedButton() != anyway) return QString();
    }
    merge_cards merged = cards_to_merge(model->kind(), from);
    const size_t not_held = merged.not_held, converted = merged.converted;
    if (not_held > 0) {
        QMessageBox box(QMessageBox::Question, QCoreApplication::translate("merge_command", "Merge"),
                        tr("%n card(s) of \u201C%1\u201D hold an object that a %2 cannot hold.", int(not_held))
                            .arg(file_name, QString::fromUtf8(cardfile_kind_name(model->kind()))),
                        QMessageBox::Cancel, parent);
        box.setObjectName("merge_question");
        box.setInformativeText(tr("Their index lines and texts can be merged without the objects, which stay in "
                                  "\u201C%1\u201D.")
                                   .arg(file_name));
        QPushButton* without = box.addButton(tr("Merge &Without Them"), QMessageBox::AcceptRole);
        box.setDefaultButton(QMessageBox::Cancel);
        add_help_button(&box, viewer_topic::merge);
        box.exec();
        if (box.clickedButton() != without) return QString();
    }
    // The stack takes ownership of the command and runs its redo at once, so the cards are in the
    // model when push returns.
    undo->push(new merge_cards_command(model, std::move(merged.cards), file_name));
    // The parts add up to one sentence: of 5 cards with 2 converted and 1 object lost, it names 5
    // merged, then 2, then 1 left out. The 5 includes the card that lost its object.
    QString said = tr("Merged %n card(s) from \u201C%1\u201D", int(count)).arg(file_name);
    if (converted > 0)
        said += model->kind() == cardfile_kind::mgc
                    ? tr("; %n picture(s) made black and white, as this Cardfile holds them", int(converted))
                    : tr("; %n picture(s) carried over as objects", int(converted));
    if (not_held > 0) said += tr("; %n object(s) left out", int(not_held));
    return said + QLatin1Char('.');
}
