/*
 * Runs one window on one Cardfile: a list of index lines beside the current card, with the menus
 * that edit, find, save, print and merge. The current card is held by its id, and show_current
 * looks up its row and draws it. Edits are pushed as commands on an undo stack, whose clean state
 * decides whether the window is marked as modified and whether closing or opening asks to save.
 * Opening, reloading and starting anew reset the model, then drop the cached picture, the undo
 * steps and the id before a row is shown. A file watcher and two timers notice when another
 * program writes the file.
 */
#include "viewer/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>

#include "bytes/cardfile_code_page.h"
#include "cards/byte_stream.h"
#include "cards/card_bitmap.h"
#include "tavrin_version.h"
#include "viewer/action_icon.h"
#include "viewer/card_commands.h"
#include "viewer/card_model.h"
#include "viewer/card_printer.h"
#include "viewer/card_text.h"
#include "viewer/card_view.h"
#include "viewer/encoding_menu.h"
#include "viewer/format_menu.h"
#include "viewer/index_dialog.h"
#include "viewer/merge_command.h"
#include "viewer/picture_actions.h"
#include "viewer/viewer_help.h"

namespace {

// The window whose save may have to write its file in place, for the
// question that asks the user first.
QWidget* saving_window = nullptr;

// A folder that lets no new file be made beside the Cardfile: it can only
// be written over, which the user decides.
bool ask_to_write_in_place(const char* path) {
    // The callback is handed a path and nothing else, so the box takes its parent from
    // saving_window, which save_to sets just before the save and clears after it.
    QMessageBox box(QMessageBox::Question, QObject::tr("Save in Place?"),
                    QObject::tr("\u201C%1\u201D is in a folder where no new file can be made, so it cannot be "
                                "replaced by a whole new file.")
                        .arg(QFileInfo(QFile::decodeName(path)).fileName()),
                    QMessageBox::Yes | QMessageBox::No, saving_window);
    box.setObjectName("save_in_place");
    box.setInformativeText(
        QObject::tr("Write over it directly? If the save fails, the old contents are put back; "
                    "if the computer stops during the save, the file may be left damaged."));
    // Enter and Escape both answer No here, so the file is written over only after a deliberate
    // Yes.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Below ten, the numbers of the recent menu have one digit, which fill_recent_menu makes the
// mnemonic of each entry; "&10" would share the mnemonic 1 with the first.
constexpr int MAX_RECENT = 8;
const char* const RECENT_KEY = "recent_files";
const char* const GEOMETRY_KEY = "window_geometry";

// Gives the sentence for a failed load. kind matters for unreadable_kind alone, where it names
// what was found. loaded, and a status added later without a case of its own, end in the empty
// string.
QString load_failure(document_load status, cardfile_kind kind) {
    switch (status) {
    case document_load::unreadable_kind:
        return main_window::tr("It is a %1, which this program does not read.")
            .arg(QString::fromUtf8(cardfile_kind_name(kind)));
    case document_load::cannot_open:
        return main_window::tr("The file cannot be opened. It may be missing, unreadable, or not a regular file.");
    case document_load::not_a_cardfile:
        return main_window::tr("The file is not a Cardfile: it starts with neither MGC nor RRG.");
    case document_load::damaged:
        return main_window::tr(
            "The Cardfile is damaged: a card's data, picture or object runs past the end of the file, or is "
            "malformed.");
    case document_load::too_large: return main_window::tr("The file is larger than any Cardfile can be.");
    case document_load::loaded: break;
    }
    return QString();
}

// Loads path into document; when it cannot, a box with the action's title
// and sentence (%1 the file) says why, and the answer is false.
bool load_or_tell(QWidget* parent, cardfile_document& document, const QString& path, const QString& title,
                  const QString& sentence, const char* box_name, const QString& after = QString()) {
    // The caller's document is filled in place, so callers load into a fresh local one and move it
    // into the model only on success; a failed load then leaves the window's own cards as they
    // were.
    const document_load status = document.load(QFile::encodeName(path).constData());
    if (status == document_load::loaded) return true;
    QMessageBox box(QMessageBox::Warning, title, sentence.arg(QDir::toNativeSeparators(path)), QMessageBox::Ok, parent);
    box.setObjectName(box_name);
    // kind_seen is asked of the same document that has just failed to load, since that attempt is
    // what saw the kind.
    const QString why = load_failure(status, document.kind_seen());
    box.setInformativeText(after.isEmpty() ? why : why + " " + after);
    box.exec();
    return false;
}

}  // namespace

// The order matters: make_actions connects to the list, the card, the find field and the undo
// stack, so these come first, and update_actions needs both the actions and the count label, so
// the connections that lead to it are made after them.
main_window::main_window(QWidget* parent) : QMainWindow(parent) {
    // Windows are made with new and often without a parent to own them, so closing one has to
    // delete it. For the same reason a main_window must not live on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);

    model_ = new card_model(this);
    undo_ = new QUndoStack(this);

    list_ = new QListView(this);
    list_->setObjectName("card_list");
    list_->setModel(model_);
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setAccessibleName(tr("Index lines"));

    card_ = new card_view(this);
    // The kind and code page are read from the model at each call, not captured, so that a change
    // of either applies to the next text typed.
    card_->text_edit()->set_checker([this](const QString& text, const QString& before) {
        return card_text_refusal(model_->kind(), model_->code_page(), text, DOCUMENT_MAX_NEW_TEXT_CHARS, false,
                                 &before);
    });
    card_->text_edit()->installEventFilter(this);
    card_->text_edit()->viewport()->setAcceptDrops(true);

    auto* split = new QSplitter(this);
    split->addWidget(list_);
    split->addWidget(card_);
    // The card takes the extra width when the window grows, and neither side can be dragged down
    // to nothing.
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    setCentralWidget(split);

    find_ = new QLineEdit(this);
    find_->setObjectName("find");
    find_->setPlaceholderText(tr("Find in cards"));
    // Its clear button is made when the field is first used: the style
    // decodes the button's picture when it is made, loading the image
    // readers with it, a good part of the window's start. Until then the
    // field is empty, where the button is hidden anyway.
    find_->installEventFilter(this);
    // Text can also arrive without the field getting the focus, as when code sets it; textChanged
    // covers that case, so the button is there once there is something to clear.
    connect(find_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) find_->setClearButtonEnabled(true);
    });
    find_->setAccessibleName(tr("Find"));
    find_->setMaximumWidth(find_->fontMetrics().averageCharWidth() * 30);

    // Writers write in steps; one look at the file once they have paused.
    disk_check_ = new QTimer(this);
    // Each change of the file starts the 150 ms anew: writes at 0, 100 and 200 ms lead to one
    // check, at 350 ms.
    disk_check_->setSingleShot(true);
    disk_check_->setInterval(150);
    connect(disk_check_, &QTimer::timeout, this, &main_window::check_disk);
    watch_start_ = new QTimer(this);
    watch_start_->setSingleShot(true);
    watch_start_->setInterval(500);
    connect(watch_start_, &QTimer::timeout, this, &main_window::start_watching);

    make_actions();
    count_ = new QLabel(this);
    count_->setObjectName("card_count");
    statusBar()->addPermanentWidget(count_);
    code_page_ = new QLabel(this);
    code_page_->setObjectName("code_page");
    statusBar()->addPermanentWidget(code_page_);
    show_code_page(setting_code_page());

    // Connected after setModel, which gives the list a new selection model; a connection made
    // earlier would listen to the old one. The id is stored before the drawing, because
    // show_current finds the card through it.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
        current_id_ = model_->id_of(now.row());
        show_current();
    });
    connect(model_, &card_model::show_requested, this, &main_window::show_row);
    // A change to another card's text, such as an undo may make, needs no redraw, since just the
    // current card is on show.
    connect(model_, &card_model::text_changed, this, [this](int row) {
        if (model_->id_of(row) == current_id_) show_current();
    });
    // The count and the actions that need a card to exist depend on the number of rows, which can
    // change while the current card stays the same.
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &main_window::update_actions);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &main_window::update_actions);
    connect(model_, &QAbstractItemModel::modelReset, this, &main_window::update_actions);
    connect(card_->text_edit(), &card_text_edit::edited, this, &main_window::text_edited);
    connect(card_->text_edit(), &card_text_edit::refused, this, &main_window::say);
    connect(card_, &card_view::title_activated, this, &main_window::edit_index_line);
    connect(undo_, &QUndoStack::cleanChanged, this, [this](bool clean) { setWindowModified(!clean); });
    // Typing searches from the current card and includes it, so that going from "sm" to "smi"
    // stays on a card that still matches. Enter goes on to the next match instead. textEdited,
    // unlike textChanged, is not sent when code sets the text.
    connect(find_, &QLineEdit::textEdited, this, [this] { find(current_row(), 1, true); });
    connect(find_, &QLineEdit::returnPressed, this, &main_window::find_next);

    const int list_width = list_->fontMetrics().averageCharWidth() * 30;
    split->setSizes({list_width, card_->sizeHint().width()});
    resize(list_width + card_->sizeHint().width() + 24, card_->sizeHint().height() + 140);
    // Without a stored geometry the array is empty, restoreGeometry does nothing, and the size set
    // just above stays.
    restoreGeometry(QSettings().value(GEOMETRY_KEY).toByteArray());
    update_title();
    update_actions();
    show_current();
}

// Actions that are switched or read later are kept in members; the others are local, and the menu
// that made them owns them. The toolbar takes the same action objects as the menus, so enabling or
// disabling one there shows in both places.
void main_window::make_actions() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* new_action =
        file->addAction(action_icon("document-new", QStyle::SP_FileIcon), tr("&New"), this, &main_window::new_file);
    new_action->setShortcuts(QKeySequence::New);
    QAction* open_action = file->addAction(action_icon("document-open", QStyle::SP_DialogOpenButton), tr("&Open..."),
                                           this, &main_window::open_dialog);
    open_action->setShortcuts(QKeySequence::Open);
    recent_menu_ = file->addMenu(tr("Open &Recent"));
    recent_menu_->setObjectName("recent_files");
    // The list lives in the settings, which other windows write as well, so it is read again
    // whenever the menu is about to open.
    connect(recent_menu_, &QMenu::aboutToShow, this, &main_window::fill_recent_menu);
    fill_recent_menu();
    file->addAction(tr("&Merge..."), this, &main_window::merge_dialog);
    save_action_ = file->addAction(action_icon("document-save", QStyle::SP_DialogSaveButton), tr("&Save"), this,
                                   &main_window::save);
    save_action_->setShortcuts(QKeySequence::Save);
    QAction* save_as_action = file->addAction(action_icon("document-save-as", QStyle::SP_DialogSaveButton),
                                              tr("Save &As..."), this, &main_window::save_as);
    save_as_action->setShortcuts(QKeySequence::SaveAs);
    file->addSeparator();
    file->addAction(tr("Page Set&up..."), this, &main_window::page_setup_dialog_open);
    print_action_ = file->addAction(action_icon("document-print", QStyle::SP_FileIcon), tr("&Print..."), this,
                                    [this] { print(print_range::current_card); });
    print_action_->setShortcuts(QKeySequence::Print);
    print_all_action_ = file->addAction(tr("Print A&ll..."), this, [this] { print(print_range::all_cards); });
    print_list_action_ = file->addAction(tr("Print &List..."), this, [this] { print(print_range::index_lines); });
    export_action_ = file->addAction(action_icon("document-export", QStyle::SP_FileIcon), tr("&Export as PDF..."), this,
                                     &main_window::export_dialog);
    file->addSeparator();
    add_format_menus(this, file);
    file->addSeparator();
    QAction* close_action =
        file->addAction(action_icon("window-close", QStyle::SP_DialogCloseButton), tr("&Close"), this, &QWidget::close);
    close_action->setShortcuts(QKeySequence::Close);
    // closeAllWindows sends each window its close event, so that each can ask about its own
    // changes; the first one that refuses stops the quit.
    QAction* quit_action = file->addAction(action_icon("application-exit", QStyle::SP_DialogCloseButton), tr("&Quit"),
                                           qApp, &QApplication::closeAllWindows);
    quit_action->setShortcuts(QKeySequence::Quit);
    quit_action->setMenuRole(QAction::QuitRole);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* undo_action = undo_->createUndoAction(this, tr("&Undo"));
    undo_action->setShortcuts(QKeySequence::Undo);
    undo_action->setIcon(action_icon("edit-undo", QStyle::SP_ArrowBack));
    QAction* redo_action = undo_->createRedoAction(this, tr("&Redo"));
    redo_action->setShortcuts(QKeySequence::Redo);
    redo_action->setIcon(action_icon("edit-redo", QStyle::SP_ArrowForward));
    edit->addAction(undo_action);
    edit->addAction(redo_action);
    edit->addSeparator();
    // With WidgetShortcut the menu shows the key for Cut, Copy and Paste without claiming it for
    // the window, so the widget with the focus handles the key itself: in the find field it cuts
    // from the find field, not from the card.
    QAction* cut = edit->addAction(action_icon("edit-cut", QStyle::SP_FileIcon), tr("Cu&t"), card_->text_edit(),
                                   &QPlainTextEdit::cut);
    cut->setShortcuts(QKeySequence::Cut);
    cut->setShortcutContext(Qt::WidgetShortcut);
    QAction* copy = edit->addAction(action_icon("edit-copy", QStyle::SP_FileIcon), tr("&Copy"), card_->text_edit(),
                                    &QPlainTextEdit::copy);
    copy->setShortcuts(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    QAction* paste = edit->addAction(action_icon("edit-paste", QStyle::SP_FileIcon), tr("&Paste"), card_->text_edit(),
                                     &QPlainTextEdit::paste);
    paste->setShortcuts(QKeySequence::Paste);
    paste->setShortcutContext(Qt::WidgetShortcut);
    copy_text_action_ = edit->addAction(tr("Copy Card &Text"), this, &main_window::copy_card_text);
    copy_text_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    edit->addSeparator();
    index_action_ = edit->addAction(tr("&Index Line..."), this, &main_window::edit_index_line);
    index_action_->setShortcut(QKeySequence(Qt::Key_F6));
    pictures_ = new picture_actions(this, edit);

    QMenu* card = menuBar()->addMenu(tr("&Card"));
    QAction* add = card->addAction(action_icon("list-add", QStyle::SP_FileDialogNewFolder), tr("&Add..."), this,
                                   &main_window::add_dialog);
    add->setShortcut(QKeySequence(Qt::Key_F7));
    duplicate_action_ = card->addAction(action_icon("edit-copy", QStyle::SP_FileLinkIcon), tr("D&uplicate"), this,
                                        &main_window::duplicate_card);
    duplicate_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // The list would take the key for its own selection; here it reaches the action.
    duplicate_action_->setShortcutContext(Qt::WindowShortcut);
    restore_action_ = card->addAction(tr("&Restore"), this, &main_window::restore_card);
    restore_action_->setStatusTip(tr("The card as it was when the file was opened or last saved"));
    delete_action_ = card->addAction(action_icon("list-remove", QStyle::SP_TrashIcon), tr("&Delete"), this,
                                     &main_window::delete_card);
    delete_action_->setShortcuts(QKeySequence::Delete);
    // The Delete key deletes a card only where the list has the focus; in
    // the text it deletes a character.
    delete_action_->setShortcutContext(Qt::WidgetShortcut);
    // A widget shortcut works where the focused widget holds the action itself, so being in the
    // menu is not enough: the list has to be given it too.
    list_->addAction(delete_action_);

    QMenu* go = menuBar()->addMenu(tr("&Search"));
    QAction* find_action =
        go->addAction(action_icon("edit-find", QStyle::SP_FileDialogContentsView), tr("&Find..."), this, [this] {
            find_->setFocus(Qt::ShortcutFocusReason);
            find_->selectAll();
        });
    find_action->setShortcuts(QKeySequence::Find);
    QAction* next_match = go->addAction(tr("Find &Next"), this, &main_window::find_next);
    next_match->setShortcuts(QKeySequence::FindNext);
    QAction* previous_match = go->addAction(tr("Find &Previous"), this, &main_window::find_previous);
    previous_match->setShortcuts(QKeySequence::FindPrevious);
    match_case_action_ = go->addAction(tr("Match &Case"));
    match_case_action_->setCheckable(true);
    // Searches again at once, beginning with the current card, so that the card and the marks
    // agree with the new setting.
    connect(match_case_action_, &QAction::toggled, this, [this] { find(current_row(), 1, true); });
    QAction* go_to_action = go->addAction(tr("&Go To..."), this, &main_window::go_to_dialog);
    go_to_action->setShortcut(QKeySequence(Qt::Key_F4));
    go->addSeparator();
    QAction* next = go->addAction(action_icon("go-next", QStyle::SP_ArrowDown), tr("Ne&xt Card"), this, [this] {
        // Wraps from the last card to the first: with 5 cards, row 4 gives (4 + 1) % 5 = 0. The
        // test for an empty Cardfile keeps the remainder from dividing by zero.
        if (model_->rowCount() > 0) go_to((current_row() + 1) % model_->rowCount());
    });
    next->setShortcut(QKeySequence(Qt::Key_PageDown));
    QAction* previous =
        go->addAction(action_icon("go-previous", QStyle::SP_ArrowUp), tr("Pre&vious Card"), this, [this] {
            const int n = model_->rowCount();
            // n is added so that the remainder cannot be negative: from row 0 of 5, (0 + 5 - 1) %
            // 5 = 4. Without it the first card would give -1, which go_to ignores.
            if (n > 0) go_to((current_row() + n - 1) % n);
        });
    previous->setShortcut(QKeySequence(Qt::Key_PageUp));
    // First and last need no test for an empty Cardfile: go_to is then asked for row 0 or -1, both
    // out of range, and does nothing.
    QAction* first =
        go->addAction(action_icon("go-first", QStyle::SP_ArrowUp), tr("F&irst Card"), this, [this] { go_to(0); });
    first->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    QAction* last = go->addAction(action_icon("go-last", QStyle::SP_ArrowDown), tr("&Last Card"), this,
                                  [this] { go_to(model_->rowCount() - 1); });
    last->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));

    // The menu gets functions, not a value, so that it can ask for the page the model has at that
    // moment, also after another file was opened.
    add_encoding_menu(
        menuBar(), [this] { return model_->code_page(); }, [this](uint16_t page) { choose_code_page(page); });

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* help_topics = help->addAction(action_icon("help-contents", QStyle::SP_DialogHelpButton),
                                           tr("&Help Topics"), this, [] { show_viewer_help(viewer_topic::contents); });
    help_topics->setShortcuts(QKeySequence::HelpContents);
    QAction* about_action = help->addAction(action_icon("help-about", QStyle::SP_MessageBoxInformation),
                                            tr("&About Tavrin Cards"), this, &main_window::about);
    about_action->setMenuRole(QAction::AboutRole);
    help->addAction(tr("About &Qt"), qApp, &QApplication::aboutQt);

    QToolBar* bar = addToolBar(tr("Main"));
    bar->setObjectName("main_toolbar");
    bar->addAction(new_action);
    bar->addAction(open_action);
    bar->addAction(save_action_);
    bar->addSeparator();
    bar->addAction(undo_action);
    bar->addAction(redo_action);
    bar->addSeparator();
    bar->addAction(add);
    bar->addAction(delete_action_);
    bar->addAction(previous);
    bar->addAction(next);
    bar->addSeparator();
    bar->addWidget(find_);
}

// Looked up at each call, because rows shift when cards are added or removed, while the id stays
// with its card. Callers take a negative row to mean that there is no current card.
int main_window::current_row() const { return model_->row_of(current_id_); }

// Moves the list and leaves the rest to currentChanged, which stores the new id and draws the
// card. When the list already stands on that row there is no such signal, and the call does no
// more than scroll. A row out of range is ignored.
void main_window::go_to(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    list_->setCurrentIndex(model_->index(row));
    list_->scrollTo(model_->index(row));
}

// Unlike go_to, this draws even when the list already stands on the row, whose contents may have
// changed under it, and a row out of range clears the view. An empty Cardfile is thus shown by
// asking for row 0 or -1.
void main_window::show_row(int row) {
    if (row < 0 || row >= model_->rowCount()) {
        current_id_ = 0;
        list_->setCurrentIndex(QModelIndex());
        show_current();
        return;
    }
    current_id_ = model_->id_of(row);
    if (list_->currentIndex().row() != row) go_to(row);
    show_current();
}

void main_window::show_current() {
    const int row = current_row();
    // With no card the view is emptied and shown_id_ goes back to 0, so that the next card shown
    // counts as a new one and loses old marks.
    if (row < 0) {
        card_->show_none();
        shown_id_ = 0;
    } else {
        // A picture is drawn once per card (and colour), not again on every
        // keystroke in its text: only the text changes there.
        const document_card& card = model_->document().card(size_t(row));
        const QRgb foreground = palette().color(QPalette::Text).rgba();
        // The hash of the object's bytes is part of the key, so a picture that is replaced or
        // restored on the same card is drawn anew, though the id has not changed.
        const picture_key key{current_id_, std::hash<std::string>{}(card.object), foreground};
        if (!(key == picture_key_)) {
            picture_ = picture_of(model_->kind(), card, foreground);
            picture_key_ = key;
        }
        card_->show_card(model_->title(row), model_->text(row), picture_);
        // The marks of a find belong to the card they were found on.
        if (shown_id_ != current_id_) card_->text_edit()->setExtraSelections({});
        // Set after the comparison above, which needs the id of the card that was on show until
        // now.
        shown_id_ = current_id_;
    }
    update_actions();
}

void main_window::text_edited(const QString& text) {
    if (current_row() < 0) return;
    // Only what the user changed is encoded anew; the bytes around it stay.
    const std::string stored =
        splice_card_text(model_->kind(), model_->code_page(), model_->document().text(size_t(current_row())), text);
    // push runs the command at once, so the model is changed by the command and not here; undo and
    // redo then take the same way. The id, not the row, goes into the command, because the row may
    // be another one by the time it is undone.
    undo_->push(new set_text_command(model_, current_id_, stored));
}

// Qt makes the title from the file path as long as no other title is set. The path stays empty for
// a new Cardfile, so that save knows to ask for a name; the name Untitled.crd is for display.
void main_window::update_title() {
    setWindowFilePath(path_.isEmpty() ? tr("Untitled.crd") : path_);
    setWindowModified(!undo_->isClean());
}

// Actions on one card need a current card, while those on the whole Cardfile need at least one
// row. Called after each change of either. %L1 writes the count the way the locale does, as 1,260
// in English.
void main_window::update_actions() {
    const bool has_card = current_row() >= 0;
    duplicate_action_->setEnabled(has_card);
    delete_action_->setEnabled(has_card);
    index_action_->setEnabled(has_card);
    restore_action_->setEnabled(has_card);
    copy_text_action_->setEnabled(has_card);
    print_action_->setEnabled(has_card);
    print_all_action_->setEnabled(model_->rowCount() > 0);
    print_list_action_->setEnabled(model_->rowCount() > 0);
    export_action_->setEnabled(model_->rowCount() > 0);
    count_->setText(model_->rowCount() == 1 ? tr("1 card") : tr("%L1 cards").arg(model_->rowCount()));
}

void main_window::say(const QString& message) { statusBar()->showMessage(message, 8000); }

// Tells the user when the Cardfile is full, so callers just return on false. The sentence spells
// out the limit, so a change of DOCUMENT_MAX_CARDS needs a change here too.
bool main_window::room_for_a_card() {
    if (size_t(model_->rowCount()) < DOCUMENT_MAX_CARDS) return true;
    QMessageBox::information(this, tr("Card Limit"),
                             tr("A Cardfile holds at most 1,260 cards, and this one is full. "
                                "Delete a card first, or start a new Cardfile."));
    return false;
}

// ---- Opening, saving and closing ----------------------------------------

bool main_window::maybe_save() {
    // True means that the caller may drop the document. Save passes on the answer of save(), so a
    // cancelled file dialog or a failed write also keeps the caller from going on, as Cancel and
    // Escape do.
    if (undo_->isClean()) return true;
    const QString name = QFileInfo(path_.isEmpty() ? tr("Untitled.crd") : path_).fileName();
    QMessageBox box(QMessageBox::Warning, tr("Unsaved Changes"),
                    tr("Save the changes to \u201C%1\u201D before closing?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName("close_question");
    box.setInformativeText(tr("Without saving, the changes are lost."));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save: return save();
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

// Nothing in the window changes until the question about unsaved changes is settled and the new
// file has loaded into a local document. On false the old Cardfile is still there with its undo
// steps.
bool main_window::open_file(const QString& path) {
    if (!maybe_save()) return false;
    cardfile_document document;
    if (!load_or_tell(this, document, path, tr("Cannot Open"), tr("\u201C%1\u201D cannot be opened."), "open_failure"))
        return false;
    // Kept absolute, because may_replace compares it with the absolute form of the path being
    // saved, and because the recent list must still work from another working directory.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    bool guessed = false;
    // Asked before the document is moved into the model, since it is needed to guess the page when
    // nothing better is known.
    const uint16_t page = code_page_for(absolute, document, &guessed);
    model_->reset(std::move(document));
    show_code_page(page);
    // The key does not say which document a picture came from, so it is emptied with the document;
    // otherwise a picture of the old file might be taken for one of the new.
    picture_key_ = {};
    // The old commands speak of cards of the replaced document and could not be undone in this
    // one. Clearing the stack also makes it clean, so the new file starts unmodified.
    undo_->clear();
    path_ = absolute;
    declined_version_.clear();
    watch_file();
    current_id_ = 0;
    update_title();
    show_row(0);
    remember_recent(path_);
    if (guessed) say(tr("Code page guessed from the cards: %1").arg(code_page_label(page)));
    return true;
}

// Sets the page for the model and the label but does not draw the current card; callers follow it
// with show_row or show_current.
void main_window::show_code_page(uint16_t code_page) {
    model_->set_code_page(code_page);
    code_page_->setText(code_page_label(code_page));
    code_page_->setToolTip(tr("The code page in which this Cardfile's cards are shown and edited (Encoding menu)"));
}

void main_window::choose_code_page(uint16_t code_page) {
    if (!cardfile_code_page_known(code_page)) return;
    // Stored before the early return, so that choosing the page already shown, which may have been
    // just a guess, still counts as a choice for this file.
    remember_code_page(path_, code_page);
    if (code_page == model_->code_page()) return;
    show_code_page(code_page);
    show_current();
    say(tr("Cards shown in %1; no byte of the file changed.").arg(code_page_label(code_page)));
}

// ---- Other programs ------------------------------------------------------

namespace {
// A version of a file on disk, to tell one change from the next.
QString version_of(const QString& path) {
    // Size and time of change in one string: 2048 bytes changed 5000 ms after the epoch give "2048
    // 5000". A file that does not exist gives the empty string.
    const QFileInfo info(path);
    return info.exists() ? QStringLiteral("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch())
                         : QString();
}
}  // namespace

// The file alone, not its folder: watching a folder costs the system a walk
// of all its entries, which in a large folder is most of the window's start.
// A program that renames another file over this one ends the watch with a
// change, after which the new file is watched (check_disk).
//
// The first watch of a window starts only once it has been up for a moment:
// ending a watch makes the system wait for its marks to be retired (10 to
// 20 ms on a busy machine), which a window opened and closed at once would
// pay on every exit. A change made before the watch starts is found by the
// look at the file that follows its start.
void main_window::watch_file() {
    // Without a watcher this just starts the delay, and start_watching calls back here once it has
    // made one; calling again meanwhile starts the delay anew.
    if (watcher_ == nullptr) {
        if (!path_.isEmpty()) watch_start_->start();
        return;
    }
    // The path is taken off and added again even when it is the same, because a save may have put
    // a whole new file under that name, while the old watch belongs to the file it replaced.
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    if (!path_.isEmpty() && QFileInfo::exists(path_)) watcher_->addPath(path_);
}

void main_window::start_watching() {
    // The delay may end after New or an import has cleared the path; then no watcher is made, and
    // the next file opened or saved starts the delay again.
    if (watcher_ != nullptr || path_.isEmpty()) return;
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, disk_check_, qOverload<>(&QTimer::start));
    // watcher_ is set by now, so this call adds the path instead of starting the delay once more.
    watch_file();
    disk_check_->start();
}

void main_window::check_disk() {
    if (path_.isEmpty()) return;
    // Done before the early returns below, so that the watch is renewed even while a question is
    // open and later writes are still noticed.
    if (watcher_ != nullptr && !watcher_->files().contains(path_) && QFileInfo::exists(path_)) watcher_->addPath(path_);
    if (asking_about_disk_ || !model_->document().changed_on_disk(QFile::encodeName(path_).constData())) return;
    const QString version = version_of(path_);
    // A version the user chose not to load is not asked about twice. After "2048 5000" was
    // declined, a further write that makes it "2048 9000" differs and is asked about.
    if (version == declined_version_) return;
    const QString name = QFileInfo(path_).fileName();
    if (version.isEmpty()) {
        declined_version_ = version;
        say(tr("“%1” was removed or renamed by another program; Save writes it again.").arg(name));
        return;
    }
    // One question at a time: the other program may write again meanwhile.
    asking_about_disk_ = true;
    QMessageBox box(QMessageBox::Question, tr("File Changed on Disk"),
                    tr("“%1” was changed by another program.").arg(name), QMessageBox::NoButton, this);
    box.setObjectName("changed_on_disk");
    box.setInformativeText(undo_->isClean()
                               ? tr("Reload it to see the other program's version?")
                               : tr("Reload it and lose your unsaved changes, or keep your version? "
                                    "If you keep it, saving asks before it replaces the other program's version."));
    QPushButton* reload_button = box.addButton(tr("&Reload"), QMessageBox::AcceptRole);
    box.addButton(undo_->isClean() ? tr("&Keep Showing This Version") : tr("&Keep My Changes"),
                  QMessageBox::RejectRole);
    box.setDefaultButton(reload_button);
    add_help_button(&box, viewer_topic::saving);
    box.exec();
    // While the box was open its event loop kept the timers running, so check_disk could be
    // entered again; the flag made those calls return early. It is dropped before the reload,
    // which may open a box of its own.
    asking_about_disk_ = false;
    if (box.clickedButton() == reload_button) {
        reload();
    } else {
        // Stores the version the question was about, not the one on disk now, so that a write made
        // while the box was open is not declined unseen.
        declined_version_ = version;
    }
    // Written again while the question was open: look again.
    if (version_of(path_) != version) disk_check_->start();
}

// Drops unsaved changes without asking: check_disk calls it only after its own question has
// offered to keep them. If the file cannot be read, the cards shown, their undo steps and the id
// stay.
bool main_window::reload() {
    cardfile_document document;
    if (!load_or_tell(this, document, path_, tr("Cannot Reload"), tr("“%1” cannot be read again."), "reload_failure",
                      tr("The version shown is kept.")))
        return false;
    // The place is kept by row, since the id belongs to the document being replaced, and it must
    // be read before the reset.
    const int row = std::max(0, current_row());
    model_->reset(std::move(document));
    picture_key_ = {};
    undo_->clear();
    declined_version_.clear();
    current_id_ = 0;
    update_title();
    // The new file may be shorter: from row 7, a file of 5 cards shows row 4. With no cards the
    // result is -1, which show_row takes as nothing to show.
    show_row(std::min(row, model_->rowCount() - 1));
    say(tr("Reloaded %1").arg(QFileInfo(path_).fileName()));
    return true;
}

bool main_window::may_replace(const QString& path) {
    // Asks only about the window's own file, because the document was not read from any other path
    // and has nothing to compare there. In Save As, the file dialog itself asks before an existing
    // file is chosen.
    if (path_.isEmpty() || QFileInfo(path).absoluteFilePath() != path_) return true;
    if (!model_->document().changed_on_disk(QFile::encodeName(path).constData())) return true;
    QMessageBox box(QMessageBox::Warning, tr("File Changed on Disk"),
                    tr("“%1” was changed by another program since it was opened here.").arg(QFileInfo(path).fileName()),
                    QMessageBox::NoButton, this);
    box.setObjectName("replace_changed");
    box.setInformativeText(tr("Replacing it loses the other program's changes. Use Save As to keep both."));
    QPushButton* replace = box.addButton(tr("&Replace"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    add_help_button(&box, viewer_topic::saving);
    box.exec();
    return box.clickedButton() == replace;
}

// Shared by New and the imports. It asks nothing about unsaved changes, so that must be settled
// before. The path is cleared before watch_file, which then stops watching the old file and adds
// no new one.
void main_window::start_untitled(cardfile_document document, uint16_t code_page) {
    model_->reset(std::move(document));
    show_code_page(code_page);
    picture_key_ = {};
    undo_->clear();
    path_.clear();
    watch_file();
    current_id_ = 0;
    update_title();
    show_row(model_->rowCount() > 0 ? 0 : -1);
}

// The format imports make their cards in the program's code page.
void main_window::take_document(cardfile_document document) {
    start_untitled(std::move(document), CARDFILE_CODE_PAGE());
}

void main_window::new_file() {
    if (!maybe_save()) return;
    start_untitled(cardfile_document(), setting_code_page());
}

void main_window::open_dialog() {
    const QString start = path_.isEmpty() ? QDir::homePath() : QFileInfo(path_).absolutePath();
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open Cardfile"), start, tr("Cardfiles (*.crd *.CRD);;All files (*)"));
    if (!path.isEmpty()) open_file(path);
}

void main_window::merge_dialog() {
    const QString start = path_.isEmpty() ? QDir::homePath() : QFileInfo(path_).absolutePath();
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Merge Cardfile"), start, tr("Cardfiles (*.crd *.CRD);;All files (*)"));
    if (!path.isEmpty()) merge_file(path);
}

bool main_window::merge_file(const QString& path) {
    cardfile_document other;
    if (!load_or_tell(this, other, path, tr("Cannot Merge"), tr("\u201C%1\u201D cannot be merged."), "merge_failure"))
        return false;
    // The other file is read in its own code page, not in this window's. The undo stack is handed
    // along for the merge. An empty answer counts as nothing merged, and no message is shown.
    const QString said = merge_document(this, model_, undo_, other, QFileInfo(path).fileName(),
                                        code_page_for(QFileInfo(path).absoluteFilePath(), other));
    if (said.isEmpty()) return false;
    say(said);
    return true;
}

bool main_window::save_to(const QString& path) {
    if (!may_replace(path)) return false;
    saving_window = this;
    // The consent function is shared by the whole program, so the one found here is put back right
    // after the save, whether it worked or not and before any box is opened.
    const in_place_consent previous = set_in_place_consent(ask_to_write_in_place);
    const bool saved = model_->document().save(QFile::encodeName(path).constData());
    set_in_place_consent(previous);
    saving_window = nullptr;
    if (!saved) {
        QMessageBox box(QMessageBox::Critical, tr("Cannot Save"),
                        tr("\u201C%1\u201D could not be saved.").arg(QDir::toNativeSeparators(path)), QMessageBox::Ok,
                        this);
        box.setObjectName("save_failure");
        box.setInformativeText(
            tr("The file on disk was left as it was. Check that the folder exists and is writable "
               "and that the disk has room, then save again or choose another place."));
        box.exec();
        return false;
    }
    // Changed only after the write succeeded, so that a failed Save As leaves the window on its
    // old file and the next Save goes there.
    path_ = QFileInfo(path).absoluteFilePath();
    declined_version_.clear();
    watch_file();
    // Marks the present place in the undo stack as the saved one. Undoing past it makes the window
    // modified again, and redoing back to it makes it clean.
    undo_->setClean();
    update_title();
    remember_recent(path_);
    say(tr("Saved %1").arg(QFileInfo(path_).fileName()));
    return true;
}

bool main_window::save() { return path_.isEmpty() ? save_as() : save_to(path_); }

bool main_window::save_as() {
    QFileDialog dialog(this, tr("Save Cardfile As"),
                       path_.isEmpty() ? QDir::homePath() + "/" + tr("Untitled.crd") : path_,
                       tr("Cardfiles (*.crd *.CRD);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets one: "letters" is saved as "letters.crd".
    dialog.setDefaultSuffix("crd");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return save_to(dialog.selectedFiles().first());
}

void main_window::closeEvent(QCloseEvent* event) {
    // Refusing the event keeps the window open with its changes, after Cancel as well as after a
    // save that failed.
    if (!maybe_save()) {
        event->ignore();
        return;
    }
    QSettings settings;
    const QByteArray geometry = saveGeometry();
    // The windows share one key, so the one closed last decides where the next window opens.
    // Nothing is written when the geometry is the stored one.
    if (settings.value(GEOMETRY_KEY).toByteArray() != geometry) settings.setValue(GEOMETRY_KEY, geometry);
    event->accept();
}

void main_window::remember_recent(const QString& path) {
    // Written only when the list changes: opening the file that heads it
    // again writes nothing.
    QSettings settings;
    const QStringList before = settings.value(RECENT_KEY).toStringList();
    QStringList recent = before;
    // Taking the path out before putting it in front moves it without a duplicate: opening c from
    // a, b, c gives c, a, b. A ninth file pushes out the one opened longest ago.
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > MAX_RECENT) recent.removeLast();
    if (recent != before) settings.setValue(RECENT_KEY, recent);
}

void main_window::fill_recent_menu() {
    recent_menu_->clear();
    const QStringList recent = QSettings().value(RECENT_KEY).toStringList();
    int number = 0;
    for (const QString& path : recent) {
        // The first entry, for "R&D.crd", becomes "&1 R&&D.crd": 1 is the mnemonic, and the
        // doubled sign shows as a plain &. The name is filled in last, so a %1 in it is not taken
        // for a place to fill.
        const QString label = QStringLiteral("&%1 %2").arg(++number).arg(QFileInfo(path).fileName().replace("&", "&&"));
        // The path is captured by value, because the list it comes from is gone when the entry is
        // chosen.
        QAction* a = recent_menu_->addAction(label, this, [this, path] { open_file(path); });
        a->setToolTip(QDir::toNativeSeparators(path));
        a->setStatusTip(QDir::toNativeSeparators(path));
    }
    recent_menu_->setEnabled(!recent.isEmpty());
    if (!recent.isEmpty()) {
        recent_menu_->addSeparator();
        recent_menu_->addAction(tr("&Clear List"), this, [] { QSettings().remove(RECENT_KEY); });
    }
}

void main_window::dragEnterEvent(QDragEnterEvent* event) {
    // Only the first URL counts, here and in dropEvent: of several files dropped together, the
    // first is opened and the others are passed over.
    if (event->mimeData()->hasUrls() && event->mimeData()->urls().first().isLocalFile()) event->acceptProposedAction();
}

void main_window::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    const QString path = urls.first().toLocalFile();
    // Opened once the drop is over, so that a question does not hold up the
    // program that the file came from.
    QMetaObject::invokeMethod(
        this, [this, path] { open_file(path); }, Qt::QueuedConnection);
}

// ---- Cards ----------------------------------------------------------------

void main_window::add_dialog() {
    // Asked before the dialog, so that nobody types an index line that cannot be used. add_card
    // asks again, since it can be called without this dialog.
    if (!room_for_a_card()) return;
    index_dialog dialog(model_->kind(), model_->code_page(), QString(), tr("Add Card"), this);
    if (dialog.exec() != QDialog::Accepted) return;
    add_card(dialog.title());
    card_->text_edit()->setFocus(Qt::OtherFocusReason);
}

void main_window::add_card(const QString& title) {
    if (!room_for_a_card()) return;
    // Returns without a word, because the dialog has already told the user what cannot be stored;
    // the test is for titles that come another way.
    if (!card_text_refusal(model_->kind(), model_->code_page(), title, DOCUMENT_MAX_TITLE_CHARS, true).isEmpty())
        return;
    undo_->push(new add_card_command(model_, title, QString()));
}

void main_window::duplicate_card() {
    if (current_row() < 0 || !room_for_a_card()) return;
    undo_->push(new duplicate_card_command(model_, current_id_));
}

void main_window::delete_card() {
    if (current_row() < 0) return;
    undo_->push(new delete_card_command(model_, current_id_));
}

void main_window::edit_index_line() {
    if (current_row() < 0) return;
    index_dialog dialog(model_->kind(), model_->code_page(), model_->title(current_row()), tr("Index Line"), this);
    if (dialog.exec() == QDialog::Accepted) set_title(dialog.title());
}

bool main_window::set_title(const QString& title) {
    if (current_row() < 0) return false;
    const QString why = card_text_refusal(model_->kind(), model_->code_page(), title, DOCUMENT_MAX_TITLE_CHARS, true);
    if (!why.isEmpty()) {
        say(why);
        return false;
    }
    // An unchanged title counts as done but pushes nothing, so that accepting the dialog as it
    // stood adds no undo step and does not mark the file as modified.
    if (title == model_->title(current_row())) return true;
    undo_->push(new set_title_command(model_, current_id_, title));
    return true;
}

void main_window::copy_card_text() {
    if (current_row() < 0) return;
    QApplication::clipboard()->setText(model_->text(current_row()));
    say(tr("The card's text is on the clipboard."));
}

// ---- Finding --------------------------------------------------------------

void main_window::find(int from, int step, bool include_from) {
    // Looks through the cards from row from in the direction of step, 1 or -1, and wraps at either
    // end. include_from says whether the starting card itself is tried first.
    const QString typed = find_->text();
    const Qt::CaseSensitivity cs =
        match_case_action_ && match_case_action_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The folded text is for the search in the model; mark_matches gets the text as typed and
    // leaves the case to its find flags.
    const QString what = cs == Qt::CaseSensitive ? typed : typed.toCaseFolded();
    const int n = model_->rowCount();
    if (what.isEmpty() || n == 0) {
        find_->setStyleSheet(QString());
        return;
    }
    const int start = from < 0 ? (step > 0 ? 0 : n - 1) : from;
    // k runs up to n, so that the starting card is tried last when it was left out at first; a
    // single matching card is then found again rather than reported as missing.
    for (int k = include_from ? 0 : 1; k <= n; ++k) {
        // The remainder of a negative number is negative in C++, so n is added and the remainder
        // taken again: from row 0 of 5 backwards, -1 % 5 + 5 = 4.
        const int row = ((start + step * k) % n + n) % n;
        if (model_->matches(row, what, cs)) {
            find_->setProperty("no_match", false);
            find_->setStyleSheet(QString());
            // The card is shown before its matches are marked: the marks are looked for in the
            // text on show, and show_current clears them when the card changes.
            go_to(row);
            mark_matches(typed, cs);
            return;
        }
    }
    find_->setProperty("no_match", true);
    // Marked the way the theme marks a problem, light or dark.
    find_->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid palette(highlight); }"));
    say(tr("No card holds \u201C%1\u201D.").arg(typed));
}

// Every place of the text that matches is marked as the theme marks a
// selection, without moving the cursor or the focus.
void main_window::mark_matches(const QString& what, Qt::CaseSensitivity cs) {
    card_text_edit* edit = card_->text_edit();
    QList<QTextEdit::ExtraSelection> marks;
    QTextCursor at(edit->document());
    const QTextDocument::FindFlags flags =
        cs == Qt::CaseSensitive ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    // Each search goes on from the end of the last match, so matches do not overlap: "ana" is
    // marked once in "banana". The loop ends with the null cursor that find gives when there is no
    // more.
    while (!(at = edit->document()->find(what, at, flags)).isNull()) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = at;
        mark.format.setBackground(palette().color(QPalette::Highlight));
        mark.format.setForeground(palette().color(QPalette::HighlightedText));
        marks << mark;
    }
    // Replaces the marks of the search before, also when the list is empty.
    edit->setExtraSelections(marks);
}

void main_window::go_to_dialog() {
    if (model_->rowCount() == 0) return;
    QInputDialog dialog(this);
    dialog.setObjectName("go_to");
    dialog.setWindowTitle(tr("Go To"));
    dialog.setLabelText(tr("&Go to the card whose index line starts with:"));
    // The input dialog makes its buttons only when first asked about them.
    (void)dialog.okButtonText();
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) add_help_button(buttons, viewer_topic::find);
    if (dialog.exec() == QDialog::Accepted) go_to_title(dialog.textValue());
}

// Takes the first match from the top of the list, wherever the current card is. An empty start
// matches the first card.
bool main_window::go_to_title(const QString& start) {
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->title(row).startsWith(start, Qt::CaseInsensitive)) {
            go_to(row);
            return true;
        }
    say(tr("No index line starts with \u201C%1\u201D.").arg(start));
    return false;
}

void main_window::restore_card() {
    if (current_row() < 0) return;
    // Empty for a card that was not in the file when it was opened or last saved, so there is
    // nothing to go back to.
    const std::optional<document_card> read = model_->document().card_as_read(current_id_);
    if (!read) {
        say(tr("This card was added since the file was opened or saved; Delete takes it out."));
        return;
    }
    const document_card& now = model_->document().card(size_t(current_row()));
    document_card restored = *read;
    if (model_->document().read_kind() == cardfile_kind::mgc && model_->kind() == cardfile_kind::rrg &&
        restored.object != mgc_no_picture()) {
        // The file was made RRG since it was read: the picture comes back as
        // RRG holds it, under the object ID that the card has now.
        restored.object = rrg_object_of_mgc_picture(restored.object);
        // An empty object means that the picture could not be turned into its RRG form; the card
        // is then left as it is, rather than restored without its picture.
        if (restored.object.empty()) return;
        // The card's present object may be too short to hold an ID, as when its picture was taken
        // out. The size is checked first so that the four bytes copied are really there; otherwise
        // the document gives out a new ID.
        if (now.object.size() >= RRG_OBJECT_ID_FIELD + 4)
            restored.object.replace(RRG_OBJECT_ID_FIELD, 4, now.object, RRG_OBJECT_ID_FIELD, 4);
        else
            model_->document().give_new_object_id(restored);
    }
    // When nothing differs no command is pushed, so that Restore on an untouched card adds no undo
    // step and does not mark the file as modified.
    if (now.entry == restored.entry && now.object == restored.object && now.text == restored.text) return;
    undo_->push(new restore_card_command(model_, std::move(restored)));
}

// Both leave out the current card, so that pressing the key again moves on from match to match and
// comes round to the start.
void main_window::find_next() { find(current_row(), 1, false); }
void main_window::find_previous() { find(current_row(), -1, false); }

// ---- Printing -------------------------------------------------------------

void main_window::page_setup_dialog_open() {
    page_setup_dialog dialog(load_page_setup(), this);
    if (dialog.exec() == QDialog::Accepted) save_page_setup(dialog.value());
}

print_job main_window::job_for(print_range range) const {
    print_job job;
    job.range = range;
    job.current_row = current_row();
    job.file_name = path_.isEmpty() ? tr("Untitled") : QFileInfo(path_).fileName();
    job.date = QDate::currentDate();
    return job;
}

void main_window::print(print_range range) {
    const page_setup setup = load_page_setup();
    QPrinter printer(QPrinter::HighResolution);
    // Applied before the dialog opens, so that the dialog starts from the stored page setup.
    apply_page_setup(printer, setup);
    printer.setDocName(job_for(range).file_name);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(range == print_range::index_lines ? tr("Print List")
                          : range == print_range::all_cards ? tr("Print All Cards")
                                                            : tr("Print Card"));
    if (dialog.exec() != QDialog::Accepted) return;
    // The job is built again after the dialog, so its current row and date are those of the moment
    // of printing.
    if (!print_cards(printer, *model_, setup, job_for(range)))
        QMessageBox::critical(this, tr("Cannot Print"),
                              tr("The cards could not be printed: the printer did not start, or the margins of "
                                 "Page Setup leave no room on the paper."));
}

bool main_window::export_pdf(const QString& path, print_range range) {
    // Takes the same path through print_cards as printing does, with a printer that writes a PDF
    // file and without a print dialog. False means that the user has already been told of the
    // failure.
    const page_setup setup = load_page_setup();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    apply_page_setup(printer, setup);
    printer.setOutputFileName(path);
    printer.setDocName(job_for(range).file_name);
    if (!print_cards(printer, *model_, setup, job_for(range))) {
        QMessageBox::critical(this, tr("Cannot Export"),
                              tr("\u201C%1\u201D could not be written: the file cannot be made there, or the "
                                 "margins of Page Setup leave no room on the paper.")
                                  .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    say(tr("Exported %1").arg(QFileInfo(path).fileName()));
    return true;
}

void main_window::export_dialog() {
    QString start = path_.isEmpty() ? QDir::homePath() + "/" + tr("Untitled.pdf") : path_;
    // "letters.crd" loses its last 4 characters and becomes "letters.pdf". Another suffix is kept,
    // so "notes.txt" gives "notes.txt.pdf", and the name for an untitled Cardfile already ends in
    // .pdf and stays.
    if (start.endsWith(".crd", Qt::CaseInsensitive)) start.chop(4);
    if (!start.endsWith(".pdf", Qt::CaseInsensitive)) start += ".pdf";
    QFileDialog dialog(this, tr("Export Cards as PDF"), start, tr("PDF files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("pdf");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        export_pdf(dialog.selectedFiles().first());
}

void main_window::about() {
    QMessageBox::about(this, tr("About Tavrin Cards"),
                       tr("<h3>Tavrin Cards %1</h3>"
                          "<p>Views and edits Windows Cardfiles (MGC and RRG), keeping every byte "
                          "of what it does not change.</p><p>%2<br>%3</p>")
                           .arg(QStringLiteral(TAVRIN_VERSION), QStringLiteral(TAVRIN_COPYRIGHT).toHtmlEscaped(),
                                QStringLiteral(TAVRIN_LICENSE)));
}

// ---- Keys -----------------------------------------------------------------

// The card text is an editor, which would keep Undo, Redo and the card keys
// for itself; here they reach the window's actions instead, so that they work
// the same wherever the focus is.
bool main_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == find_) {
        if (event->type() == QEvent::FocusIn) find_->setClearButtonEnabled(true);
        return QMainWindow::eventFilter(watched, event);
    }
    // Qt sends this event to the focused editor before it looks for a shortcut, and an editor that
    // accepts it keeps the key. Returning true hides the event from the editor, and ignoring it
    // leaves the key free for the window's undo stack. Without this, Ctrl+Z in the text would undo
    // in the editor and bypass the commands.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Home and Ctrl+End stay with the text, where they move to its
        // start and end; elsewhere they go to the first and last card.
        const bool window_key = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
        if (window_key) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void main_window::changeEvent(QEvent* event) {
    // The text colour is part of picture_key_, so after a change of theme the key no longer
    // matches and show_current draws the picture again; if the colour is the same, the cached
    // picture is used.
    QMainWindow::changeEvent(event);
    // A new theme redraws the monochrome pictures in its text colour.
    if (event->type() == QEvent::PaletteChange) show_current();
}
