// The Edit menu's picture items: insert a picture from a file, paste one from
// the clipboard, copy the card's picture, save it as a PNG file, delete it.
// They act on the window's current card through undo commands.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class main_window;

class picture_actions : public QObject {
    Q_OBJECT
public:
    picture_actions(main_window* window, QMenu* edit);

    // Each as its menu item does, without the file dialogs; false when
    // nothing changed or was written, which the window has told.
    bool insert_file(const QString& path);
    bool paste();
    bool copy();
    bool save_png(const QString& path);
    bool remove();
    // Moves the current card's picture (an MGC picture, an RRG object) by
    // dx, dy pixels of its place, kept within the card; false when there is
    // no picture to move or it is already at that edge. The arrow keys do it
    // while Move Picture is on (Shift: 8 pixels), each run of them one step
    // to undo.
    bool move_by(int dx, int dy);
    // The same for a drag with the mouse, which is one step to undo of its
    // own.
    bool drag_by(int dx, int dy);
    QAction* move_mode() const { return move_mode_; }
    // What the current card's picture looks like, black on white; null when
    // the card has none that is drawn.
    QImage current_picture() const;
    void update_actions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool insert_image(const QImage& image, const QString& where);
    // An MGC file given a colour picture: keep the colour by making the file
    // RRG, or make the picture black and white.
    enum class keep_colour { as_rrg, black_and_white, cancel };
    keep_colour ask_keep_colour() const;
    bool insert_as_rrg(const QImage& image);
    bool move(int dx, int dy, bool by_keys);
    // Where the current card's picture goes when moved by dx, dy; false when
    // the card has no picture that moves.
    bool moved_place(int dx, int dy, QPoint* to, QPoint* from) const;
    void insert_dialog();
    void save_dialog();
    void tell(const QString& message) const;
    void fail(const QString& message) const;

    main_window* window_;
    QAction* copy_ = nullptr;
    QAction* save_ = nullptr;
    QAction* delete_ = nullptr;
    QAction* move_mode_ = nullptr;
};
