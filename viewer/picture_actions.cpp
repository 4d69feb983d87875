/*
 * Adds the picture items to the Edit menu and carries them out on the window's current card. Files
 * and the clipboard both lead to insert_image, which decides by the document's kind how the
 * picture is stored. Changes to the document are pushed on the window's undo stack as commands,
 * while copying and saving only read what current_picture draws. The arrow keys and the mouse
 * share moved_place, which also serves the preview during a drag, so a picture lands where the
 * preview showed it. Results appear in the status bar, failures in a message box.
 */
#include "viewer/picture_actions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QUndoStack>
#include <algorithm>

#include "viewer/card_model.h"
#include "viewer/card_picture.h"
#include "viewer/card_view.h"
#include "viewer/main_window.h"
#include "viewer/picture_commands.h"
#include "viewer/picture_insert.h"
#include "viewer/viewer_help.h"

// The window becomes the QObject parent and so deletes this object. Its card view must already
// exist, since the constructor connects to it and to its text editor.
picture_actions::picture_actions(main_window* window, QMenu* edit) : QObject(window), window_(window) {
    edit->addSeparator();
    edit->addAction(tr("Insert Pictu&re..."), this, &picture_actions::insert_dialog);
    edit->addAction(tr("Paste Pict&ure"), this, &picture_actions::paste);
    copy_ = edit->addAction(tr("Copy Picture"), this, &picture_actions::copy);
    save_ = edit->addAction(tr("Save Picture As..."), this, &picture_actions::save_dialog);
    delete_ = edit->addAction(tr("Delete Picture"), this, &picture_actions::remove);
    move_mode_ = edit->addAction(tr("&Move Picture"));
    move_mode_->setCheckable(true);
    move_mode_->setStatusTip(tr("The mouse and the arrow keys move the card's picture or object"));
    card_view* view = window_->card();
    // The card view handles the mouse and eventFilter the keys; this one switch turns both on or
    // off, the view by the call here and the keys by the action's checked state.
    connect(move_mode_, &QAction::toggled, this, [this, view](bool on) {
        view->set_picture_movable(on);
        tell(on ? tr("Drag the card's picture with the mouse, or move it with the arrow keys (Shift: 8 pixels at a "
                     "time).")
                : tr("The mouse and the arrow keys work in the text again."));
    });
    // In the text editor the arrow keys would move the cursor, so the filter has to see them
    // before the editor does.
    view->text_edit()->installEventFilter(this);
    // The preview leaves the document as it is, so delta has to be the whole distance from the
    // start of the drag, not the step since the last signal. Only the drop pushes a command.
    connect(view, &card_view::picture_dragged, this, [this, view](QPoint delta) {
        QPoint to, from;
        if (moved_place(delta.x(), delta.y(), &to, &from)) view->preview_picture_at(to);
    });
    connect(view, &card_view::picture_dropped, this, [this](QPoint delta) { drag_by(delta.x(), delta.y()); });
    // The items are brought up to date just before the menu opens, so changing the current card
    // need not do it.
    connect(edit, &QMenu::aboutToShow, this, &picture_actions::update_actions);
}

void picture_actions::tell(const QString& message) const { window_->statusBar()->showMessage(message, 8000); }

void picture_actions::fail(const QString& message) const { QMessageBox::warning(window_, tr("Tavrin Cards"), message); }

// An object of nothing but zero bytes counts as no picture, as does a row below 0, when no card is
// current. An object that is there but cannot be drawn still enables Copy and Save;
// current_picture then gives a null image and they tell the user so.
void picture_actions::update_actions() {
    const int row = window_->current_row();
    const bool has =
        row >= 0 && window_->model()->document().card(size_t(row)).object.find_first_not_of('\0') != std::string::npos;
    copy_->setEnabled(has);
    save_->setEnabled(has);
    delete_->setEnabled(has);
    const cardfile_kind kind = window_->model()->kind();
    // This depends on the document's kind alone, so the mode can stay on while the user goes from
    // card to card; on a card without a picture moved_place simply gives false.
    move_mode_->setEnabled(kind == cardfile_kind::mgc || kind == cardfile_kind::rrg);
}

// Gives an image without transparency, so that the clipboard and the PNG file do not depend on the
// background they are later shown on. It is null when there is no current card or nothing that can
// be drawn.
QImage picture_actions::current_picture() const {
    const int row = window_->current_row();
    if (row < 0) return QImage();
    const card_model* model = window_->model();
    const card_picture picture = picture_of(model->kind(), model->document().card(size_t(row)), qRgb(0, 0, 0));
    if (picture.image.isNull()) return QImage();
    // A monochrome picture's white is transparent on the card; on its own it
    // is white again.
    QImage flat(picture.image.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and drawing a transparent picture leaves some of them
    // untouched, so the white has to come first.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture.image);
    return flat;
}

// An RRG document takes the image in colour. An MGC document takes black and white, after a
// question when the image has colour, or is made RRG to keep it. Other kinds are refused. True
// means that a command was pushed and the card holds the picture.
bool picture_actions::insert_image(const QImage& image, const QString& where) {
    const int row = window_->current_row();
    if (row < 0) {
        fail(tr("There is no card to put the picture on."));
        return false;
    }
    card_model* model = window_->model();
    if (model->kind() == cardfile_kind::rrg) {
        std::string object = rrg_dib_object(image);
        if (object.empty()) return false;
        window_->undo_stack()->push(
            new set_picture_command(model, model->id_of(row), std::move(object), tr("Insert Picture"), true));
        tell(tr("The picture is on the card, in colour."));
        return true;
    }
    if (model->kind() != cardfile_kind::mgc) {
        fail(tr("Pictures cannot be put on the cards of a %1.")
                 .arg(QString::fromLatin1(cardfile_kind_name(model->kind()))));
        return false;
    }
    // An image in shades of grey has no colour to lose, so it goes to the black and white step
    // without the question. Choosing black and white in the box leaves the switch and arrives at
    // the same step.
    if (!image.allGray()) {
        switch (ask_keep_colour()) {
        case keep_colour::as_rrg: return insert_as_rrg(image);
        case keep_colour::cancel: return false;
        case keep_colour::black_and_white: break;
        }
    }
    // A null image here ends the insertion before anything is pushed, so the card keeps what it
    // had.
    const QImage mono = ask_mono_picture(window_, image, where);
    if (mono.isNull()) return false;
    std::string object = mgc_picture_object(mono, 0, 0);
    if (object.empty()) {
        fail(tr("The picture is too large for a card."));
        return false;
    }
    const document_card& card = model->document().card(size_t(row));
    // This has to be worked out before the push: QUndoStack::push runs redo() at once, and from
    // then on the card holds the new picture.
    const bool replaced = card.object != mgc_no_picture();
    window_->undo_stack()->push(new set_picture_command(model, card.id, std::move(object), tr("Insert Picture")));
    tell(replaced ? tr("The picture (%1 x %2) replaces the card's old one.").arg(mono.width()).arg(mono.height())
                  : tr("The picture (%1 x %2) is on the card.").arg(mono.width()).arg(mono.height()));
    return true;
}

// Cancel and closing the box both end at the last line, since neither matches one of the two added
// buttons.
picture_actions::keep_colour picture_actions::ask_keep_colour() const {
    QMessageBox box(QMessageBox::Question, tr("Insert Picture"),
                    tr("The picture is in colour, and a Windows Cardfile (MGC) holds black and white pictures only. "
                       "Keep this Cardfile as a Windows 3.1 Cardfile (RRG), which holds the picture in colour?"),
                    QMessageBox::Cancel, window_);
    box.setObjectName("keep_colour");
    box.setInformativeText(
        tr("As a Windows 3.1 Cardfile, every card and picture is carried over as it is, and Save writes the file "
           "so; programs that read only Windows 3.0 Cardfiles cannot open it then. Undo makes it a Windows 3.0 "
           "Cardfile again."));
    QPushButton* rrg = box.addButton(tr("&Windows 3.1 Cardfile, in Colour"), QMessageBox::YesRole);
    QPushButton* mono = box.addButton(tr("&Black and White"), QMessageBox::NoRole);
    // Enter chooses the answer that keeps the colour.
    box.setDefaultButton(rrg);
    add_help_button(&box, viewer_topic::pictures);
    box.exec();
    if (box.clickedButton() == rrg) return keep_colour::as_rrg;
    if (box.clickedButton() == mono) return keep_colour::black_and_white;
    return keep_colour::cancel;
}

// Everything that can fail comes before the undo stack is touched: first all cards are converted,
// then the new object is made. A failure in either leaves the document and its undo history as
// they were. A current card is a precondition, which insert_image has checked.
bool picture_actions::insert_as_rrg(const QImage& image) {
    card_model* model = window_->model();
    std::vector<document_card> cards;
    size_t failed = 0;
    if (!cards_as_rrg(model->document(), &cards, &failed)) {
        fail(tr("The picture of the card \u201C%1\u201D cannot be carried over into a Windows 3.1 Cardfile, so "
                "this Cardfile stays as it is; insert the picture in black and white instead.")
                 .arg(model->title(int(failed))));
        return false;
    }
    std::string object = rrg_dib_object(image);
    if (object.empty()) return false;
    // The card is remembered by ID because the first command replaces all the cards of the
    // document, and the second has to find this one among them.
    const uint64_t id = model->id_of(window_->current_row());
    QUndoStack* undo = window_->undo_stack();
    // The macro makes both commands one step for the user. Their order matters: the document must
    // be RRG before an RRG object is put on a card, and Undo goes the other way, taking the object
    // off before the kind changes back.
    undo->beginMacro(tr("Insert Picture"));
    undo->push(new make_rrg_command(model, std::move(cards), id));
    undo->push(new set_picture_command(model, id, std::move(object), tr("Insert Picture"), true));
    undo->endMacro();
    tell(
        tr("The picture is on the card, in colour; the Cardfile is now a Windows 3.1 Cardfile (RRG), as Save "
           "will write it."));
    return true;
}

bool picture_actions::insert_file(const QString& path) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        fail(tr("The picture %1 cannot be read: %2").arg(path, reader.errorString()));
        return false;
    }
    // Only the file's name, without its folder, is passed on to name the source.
    return insert_image(image, QFileInfo(path).fileName());
}

void picture_actions::insert_dialog() {
    QStringList patterns;
    // The filter lists what the installed Qt image plugins can read, in the form "*.bmp *.png".
    for (const QByteArray& f : QImageReader::supportedImageFormats()) patterns << "*." + QString::fromLatin1(f);
    const QString path = QFileDialog::getOpenFileName(window_, tr("Insert Picture"), QString(),
                                                      tr("Pictures (%1);;All files (*)").arg(patterns.join(' ')));
    if (!path.isEmpty()) insert_file(path);
}

// No clipboard data, data without an image and an image that does not convert all end as a null
// image, so one test covers them. From there a pasted picture is treated like one from a file.
bool picture_actions::paste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const QImage image = data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
    if (image.isNull()) {
        fail(tr("The clipboard holds no picture."));
        return false;
    }
    return insert_image(image, tr("Clipboard"));
}

bool picture_actions::copy() {
    const QImage image = current_picture();
    if (image.isNull()) {
        fail(tr("The card has no picture to copy."));
        return false;
    }
    QApplication::clipboard()->setImage(image);
    tell(tr("The card's picture is on the clipboard."));
    return true;
}

// Writes PNG whatever the ending of path is; save_dialog sees to the ending for names the user
// types.
bool picture_actions::save_png(const QString& path) {
    const QImage image = current_picture();
    if (image.isNull()) {
        fail(tr("The card has no picture to save."));
        return false;
    }
    // Written beside the file and renamed over it once whole.
    QSaveFile file(path);
    QImageWriter writer(&file, "png");
    // The steps stop at the first failure, so commit is reached only after the whole image was
    // written, and a file already at path is otherwise left alone.
    if (!file.open(QIODevice::WriteOnly) || !writer.write(image) || !file.commit()) {
        // The writer still reports UnknownError when it met no error of its own, as when the open
        // or the commit failed; the file then has the reason.
        const QString reason = writer.error() != QImageWriter::UnknownError ? writer.errorString() : file.errorString();
        file.cancelWriting();
        fail(tr("The picture cannot be saved as %1: %2").arg(path, reason));
        return false;
    }
    tell(tr("The picture is saved as %1.").arg(path));
    return true;
}

void picture_actions::save_dialog() {
    QString path = QFileDialog::getSaveFileName(window_, tr("Save Picture As"), QString(), tr("PNG pictures (*.png)"));
    if (path.isEmpty()) return;
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) path += QLatin1String(".png");
    save_png(path);
}

// Deleting means storing the bytes for no picture. They serve RRG as well, where the same two zero
// bytes mean no object; only the name of the undo step differs by kind.
bool picture_actions::remove() {
    const int row = window_->current_row();
    card_model* model = window_->model();
    if (row < 0 || model->document().card(size_t(row)).object == mgc_no_picture()) {
        fail(tr("The card has no picture to delete."));
        return false;
    }
    window_->undo_stack()->push(
        new set_picture_command(model, model->id_of(row), mgc_no_picture(),
                                model->kind() == cardfile_kind::mgc ? tr("Delete Picture") : tr("Delete Object")));
    tell(tr("The card's picture is deleted."));
    return true;
}

// Adds the distance to the stored place and limits the result on each axis. On a card 320 wide a
// picture 100 wide has room up to 220: from 200, a move by 30 ends at 220. One already at 300 may
// go anywhere from 0 to 300, so it can come back but not go further out. Taking the current place
// into both limits also keeps the lower one from passing the upper, which std::clamp requires.
// When this gives false, neither to nor from is set.
bool picture_actions::moved_place(int dx, int dy, QPoint* to, QPoint* from) const {
    const int row = window_->current_row();
    const card_model* model = window_->model();
    if (row < 0 || (model->kind() != cardfile_kind::mgc && model->kind() != cardfile_kind::rrg)) return false;
    const document_card& card = model->document().card(size_t(row));
    card_picture_place place;
    if (!card_picture_of(model->kind(), reinterpret_cast<const uint8_t*>(card.object.data()), card.object.size(),
                         &place))
        return false;
    // The card is 40 characters by 11 lines of the characters that the
    // picture was placed among (MGC: always those of the system font).
    const int char_width = place.char_width > 0 ? place.char_width : 8;
    const int char_height = place.char_height > 0 ? place.char_height : 16;
    // With characters of 8 by 16 the card is 320 by 176; with characters of 10 by 20 it is 400 by
    // 220. The divisions turn the MGC pixel size into characters and lines first.
    const int card_width = MGC_CARD_WIDTH / 8 * char_width, card_height = MGC_CARD_HEIGHT / 16 * char_height;
    // A picture that another program placed past the card's edge does not
    // jump back; it only cannot move further out.
    const auto kept = [](int at, int by, int room) { return std::clamp(at + by, std::min(0, at), std::max(room, at)); };
    *from = QPoint(place.left, place.top);
    *to = QPoint(kept(place.left, dx, card_width - (place.right - place.left)),
                 kept(place.top, dy, card_height - (place.bottom - place.top)));
    return true;
}

bool picture_actions::move(int dx, int dy, bool by_keys) {
    QPoint to, from;
    if (!moved_place(dx, dy, &to, &from)) return false;
    // Without this test, each further key press at the edge would add an undo step that changes
    // nothing.
    if (to == from) {
        tell(tr("The picture is at the edge of the card."));
        return false;
    }
    card_model* model = window_->model();
    // The command gets the place to end at, not the distance, so a redo always leads to the same
    // spot. by_keys decides whether it may join the move before it.
    window_->undo_stack()->push(
        new move_picture_command(model, model->id_of(window_->current_row()), to.x(), to.y(), by_keys));
    tell(tr("The picture is at %1, %2.").arg(to.x()).arg(to.y()));
    return true;
}

bool picture_actions::move_by(int dx, int dy) { return move(dx, dy, true); }

bool picture_actions::drag_by(int dx, int dy) { return move(dx, dy, false); }

// While Move Picture is on, the arrow keys are taken from the text editor; returning true keeps
// them from moving the cursor too. Other keys pass through, so typing still works in this mode.
bool picture_actions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && move_mode_->isChecked()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int step = key->modifiers() & Qt::ShiftModifier ? 8 : 1;
        int dx = 0, dy = 0;
        switch (key->key()) {
        case Qt::Key_Left: dx = -step; break;
        case Qt::Key_Right: dx = step; break;
        case Qt::Key_Up: dy = -step; break;
        case Qt::Key_Down: dy = step; break;
        case Qt::Key_Escape:
            // Escape is used up only when cancel_drag reports that it did something; otherwise it
            // goes on to the editor as usual.
            if (window_->card()->cancel_drag()) {
                tell(tr("The picture stays where it was."));
                return true;
            }
            return QObject::eventFilter(watched, event);
        default: return QObject::eventFilter(watched, event);
        }
        // The result is ignored on purpose: a key that cannot move the picture further is still
        // used up, or the cursor would start moving once the edge was reached.
        move_by(dx, dy);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
