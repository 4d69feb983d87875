// The selected card, shown as an index card: its index line on top above a
// rule, its text below, and its picture at its place on the card. The text
// is edited in place; a change that cannot be stored is refused at once and
// the view says why.
#pragma once

#include <QFrame>
#include <QPlainTextEdit>
#include <functional>
#include <optional>

#include "viewer/card_picture.h"

class QLabel;

// Checks the whole text after each change: a text that the checker refuses
// goes back to what it was before the change, cursor and all.
class card_text_edit : public QPlainTextEdit {
    Q_OBJECT
public:
    // Given the text after a change and the text before it.
    using checker = std::function<QString(const QString& text, const QString& before)>;
    explicit card_text_edit(QWidget* parent = nullptr);
    void set_checker(checker check) { check_ = std::move(check); }
    // Shows text without it counting as an edit.
    void show_text(const QString& text);

signals:
    void edited(const QString& text);
    void refused(const QString& why);

private:
    void changed();
    checker check_;
    QString last_good_;
    int last_position_ = 0;
    bool showing_ = false;
};

class card_view : public QFrame {
    Q_OBJECT
public:
    explicit card_view(QWidget* parent = nullptr);

    void show_card(const QString& title, const QString& text, const card_picture& picture);
    void show_none();
    card_text_edit* text_edit() const { return text_; }
    QLabel* title_label() const { return title_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // While on, the mouse drags the picture: a press on it takes it, the
    // view tells how far it has been dragged in the file's pixels, and
    // shows it where it is told to (preview_picture_at); the view moves
    // nothing in the document itself.
    void set_picture_movable(bool movable);
    bool picture_movable() const { return picture_movable_; }
    // Shows the picture with its top-left corner there, in the file's
    // pixels, until the next card or picture is shown.
    void preview_picture_at(QPoint top_left);
    // Ends a drag without moving the picture (Escape); false when there was
    // none.
    bool cancel_drag();
    // Where a point of the card, in the file's pixels, lies in the text's
    // viewport (which takes the mouse).
    QPoint viewport_point(QPoint file_point) const;

signals:
    void title_activated();
    // The picture dragged by delta so far, and let go there.
    void picture_dragged(QPoint delta);
    void picture_dropped(QPoint delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place_picture();
    double picture_scale() const;
    bool on_picture(QPoint pos) const;
    QPoint dragged_by(QPoint pos) const;
    bool viewport_event(QEvent* event);

    QLabel* title_;
    card_text_edit* text_ = nullptr;
    QLabel* picture_;
    card_picture shown_;
    std::optional<QPoint> preview_;
    bool picture_movable_ = false;
    bool dragging_ = false;
    QPoint drag_from_;
    // What the picture's label holds now, so that it is scaled again only
    // when the picture, its part in view or its size changes.
    struct drawn_key {
        qint64 image = 0;
        QRect source;
        QSize size;
        qreal ratio = 0;
        bool operator==(const drawn_key&) const = default;
    } drawn_key_;
};
