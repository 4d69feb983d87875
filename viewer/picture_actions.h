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
    // Moves the current MGC card's picture by dx, dy pixels, kept within the
    // card; false when there is no picture to move or it is already at that
    // edge. The arrow keys do it while Move Picture is on (Shift: 8 pixels).
    bool move_by(int dx, int dy);
    QAction* move_mode() const { return move_mode_; }
    // What the current card's picture looks like, black on white; null when
    // the card has none that is drawn.
    QImage current_picture() const;
    void update_actions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool insert_image(const QImage& image, const QString& where);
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
