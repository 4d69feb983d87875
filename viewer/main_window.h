// The viewer's window: the list of index lines beside the selected card, the
// menus and tool bar, and the steps that open, save and close a document.
#pragma once

#include <QMainWindow>
#include <QString>

#include "cards/cardfile_document.h"
#include "viewer/card_picture.h"
#include "viewer/card_printer.h"

class QAction;
class QFileSystemWatcher;
class QTimer;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QUndoStack;
class card_model;
class card_view;
class picture_actions;

class main_window : public QMainWindow {
    Q_OBJECT
public:
    explicit main_window(QWidget* parent = nullptr);

    // Opens path in this window, after asking about unsaved changes; false
    // when nothing was opened (the user kept the changes, or the file cannot
    // be read, which the window has said).
    bool open_file(const QString& path);
    // Saves the document to path; false after a failure that the window has
    // reported, with the file at path as it was.
    bool save_to(const QString& path);
    // File > Merge: the cards of the Cardfile at path join this document as
    // one undoable edit; false when nothing was merged, which the window has
    // said.
    bool merge_file(const QString& path);

    card_model* model() const { return model_; }
    QUndoStack* undo_stack() const { return undo_; }
    card_view* card() const { return card_; }
    picture_actions* pictures() const { return pictures_; }
    QListView* list() const { return list_; }
    QLineEdit* find_field() const { return find_; }
    QString file_path() const { return path_; }
    // The card shown, or -1.
    int current_row() const;
    void go_to(int row);

    // The actions, by the names that the menus give them.
    void find_next();
    void find_previous();
    void add_card(const QString& title);
    void duplicate_card();
    void delete_card();
    bool set_title(const QString& title);
    void copy_card_text();
    // Go To: the first card whose index line starts with start, ignoring case.
    bool go_to_title(const QString& start);
    // Restore: the current card as the file held it when read or last saved.
    void restore_card();
    // Prints into a PDF file at path with the page setup; false after a
    // failure that the window has reported.
    bool export_pdf(const QString& path, print_range range = print_range::all_cards);
    void page_setup_dialog_open();
    // Encoding: shows and edits the document's bytes in another Windows code
    // page, remembered for the file; no byte of the document changes.
    void choose_code_page(uint16_t code_page);
    // Shows a document made elsewhere (an import) as a new file without a name.
    void take_document(cardfile_document document);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void make_actions();
    bool maybe_save();
    bool save();
    bool save_as();
    void new_file();
    void open_dialog();
    void merge_dialog();
    void edit_index_line();
    void add_dialog();
    void print(print_range range);
    print_job job_for(print_range range) const;
    void export_dialog();
    void about();
    void show_row(int row);
    void show_current();
    void text_edited(const QString& text);
    void find(int from, int step, bool include_from);
    void mark_matches(const QString& what, Qt::CaseSensitivity cs);
    void go_to_dialog();
    void remember_recent(const QString& path);
    void fill_recent_menu();
    void update_title();
    void update_actions();
    void say(const QString& message);
    bool room_for_a_card();
    // The open file as other programs change it.
    void watch_file();
    void start_watching();
    void check_disk();
    bool reload();
    // Before a save over the file that was read: false when another program
    // changed it meanwhile and the user does not want it replaced.
    bool may_replace(const QString& path);

    card_model* model_;
    QUndoStack* undo_;
    QListView* list_;
    card_view* card_;
    picture_actions* pictures_ = nullptr;
    QLineEdit* find_;
    QMenu* recent_menu_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* code_page_ = nullptr;
    void show_code_page(uint16_t code_page);
    // The window on a document of no file yet, in code_page, at its first card.
    void start_untitled(cardfile_document document, uint16_t code_page);
    QString path_;
    QFileSystemWatcher* watcher_ = nullptr;  // made with the window's first watch
    QTimer* watch_start_ = nullptr;
    QTimer* disk_check_ = nullptr;
    bool asking_about_disk_ = false;
    QString declined_version_;  // the version on disk that the user chose not to reload
    uint64_t current_id_ = 0;
    uint64_t shown_id_ = 0;  // the card that the card view shows
    // The card whose picture picture_ holds, by its id, the size of its
    // object's bytes (which a picture's insert or delete changes) and the
    // colour drawn in.
    struct picture_key {
        uint64_t id = 0;
        size_t object_hash = 0;
        QRgb foreground = 0;
        bool operator==(const picture_key&) const = default;
    } picture_key_;
    card_picture picture_;

    QAction* save_action_ = nullptr;
    QAction* duplicate_action_ = nullptr;
    QAction* delete_action_ = nullptr;
    QAction* index_action_ = nullptr;
    QAction* restore_action_ = nullptr;
    QAction* match_case_action_ = nullptr;
    QAction* copy_text_action_ = nullptr;
    QAction* print_action_ = nullptr;
    QAction* print_all_action_ = nullptr;
    QAction* print_list_action_ = nullptr;
    QAction* export_action_ = nullptr;
};
