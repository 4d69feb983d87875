#include "viewer/card_view.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

#include "viewer/card_text.h"

namespace {
// The pictures' coordinates are pixels of a screen whose system font was 16
// pixels high; they scale with the font the card is shown in.
constexpr double FILE_LINE_PIXELS = 16.0;
constexpr double FILE_CHAR_PIXELS = 8.0;
constexpr int CARD_COLUMNS = 40;
constexpr int CARD_LINES = 11;
}  // namespace

card_text_edit::card_text_edit(QWidget* parent) : QPlainTextEdit(parent) {
    // Undo belongs to the document's undo stack, not to the editor.
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &card_text_edit::changed);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!showing_) last_position_ = textCursor().position();
    });
}

void card_text_edit::show_text(const QString& text) {
    showing_ = true;
    setPlainText(text);
    showing_ = false;
    last_good_ = editor_form(text);
    last_position_ = 0;
}

void card_text_edit::changed() {
    if (showing_) return;
    const QString now = toPlainText();
    if (now == last_good_) return;
    const QString why = check_ ? check_(now, last_good_) : QString();
    if (why.isEmpty()) {
        last_good_ = now;
        last_position_ = textCursor().position();
        emit edited(now);
        return;
    }
    // Back to the text before the change, with the cursor where it was.
    const int position = last_position_;
    showing_ = true;
    setPlainText(last_good_);
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(position, int(last_good_.size())));
    setTextCursor(cursor);
    showing_ = false;
    QToolTip::showText(mapToGlobal(cursorRect().bottomLeft()), why, this);
    emit refused(why);
}

card_view::card_view(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    title_ = new QLabel(this);
    title_->setObjectName("card_title");
    title_->setTextFormat(Qt::PlainText);
    title_->setToolTip(tr("Double-click to change the index line"));
    title_->installEventFilter(this);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setForegroundRole(QPalette::Highlight);
    rule->setLineWidth(2);

    text_ = new card_text_edit(this);
    text_->setObjectName("card_text");
    text_->setBackgroundRole(QPalette::Base);
    text_->viewport()->setAutoFillBackground(false);
    text_->setAccessibleName(tr("Card text"));

    picture_ = new QLabel(text_->viewport());
    picture_->setObjectName("card_picture");
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->hide();
    connect(text_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place_picture(); });
    text_->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(rule);
    layout->addWidget(text_, 1);
}

// A card is as wide as 40 characters of its text, or of the 8-pixel
// characters that its picture was placed among, and holds 11 lines.
QSize card_view::sizeHint() const {
    const QFontMetrics m(text_->font());
    const int columns = std::max(m.averageCharWidth(), int(FILE_CHAR_PIXELS * picture_scale())) * (CARD_COLUMNS + 2);
    return QSize(columns, m.lineSpacing() * (CARD_LINES + 3));
}

QSize card_view::minimumSizeHint() const { return sizeHint(); }

double card_view::picture_scale() const {
    // Whole multiples only, so that a bitmap drawn for a screen keeps every
    // one of its pixels.
    const double line = shown_.present ? shown_.line_pixels : FILE_LINE_PIXELS;
    return std::max(1.0, std::round(QFontMetrics(text_->font()).height() / line));
}

void card_view::show_card(const QString& title, const QString& text, const card_picture& picture) {
    setEnabled(true);
    title_->setText(title);
    // The text being typed stays as it is, cursor and all.
    if (text_->toPlainText() != editor_form(text)) text_->show_text(text);
    shown_ = picture;
    preview_.reset();
    place_picture();
}

void card_view::show_none() {
    title_->clear();
    text_->show_text(QString());
    shown_ = card_picture();
    preview_.reset();
    dragging_ = false;
    place_picture();
    setEnabled(false);
}

void card_view::place_picture() {
    if (!shown_.present) {
        picture_->hide();
        return;
    }
    const double scale = picture_scale();
    const QPoint corner = preview_ ? *preview_ : shown_.place.topLeft();
    const QRect place(int(corner.x() * scale), int(corner.y() * scale) - text_->verticalScrollBar()->value(),
                      std::max(1, int(shown_.place.width() * scale)), std::max(1, int(shown_.place.height() * scale)));
    if (!shown_.image.isNull()) {
        // Only the part of the picture inside the card's text is drawn, so
        // that a picture placed far larger than the card costs no more than
        // the card; it is scaled once for each place and size.
        const QRect visible = place.intersected(text_->viewport()->rect());
        if (visible.isEmpty()) {
            picture_->hide();
            return;
        }
        const QImage& image = shown_.image;
        const double sx = image.width() / double(place.width()), sy = image.height() / double(place.height());
        const QRect source =
            QRect(int((visible.x() - place.x()) * sx), int((visible.y() - place.y()) * sy),
                  std::max(1, int(std::ceil(visible.width() * sx))), std::max(1, int(std::ceil(visible.height() * sy))))
                .intersected(image.rect());
        // Drawn at the screen's own density, so that it stays sharp at scale 2.
        const qreal ratio = devicePixelRatioF();
        const drawn_key key{image.cacheKey(), source, visible.size(), ratio};
        if (!(key == drawn_key_)) {
            QImage scaled = image.copy(source).scaled(int(visible.width() * ratio), int(visible.height() * ratio),
                                                      Qt::IgnoreAspectRatio, Qt::FastTransformation);
            QPixmap pixmap = QPixmap::fromImage(scaled);
            pixmap.setDevicePixelRatio(ratio);
            picture_->setPixmap(pixmap);
            drawn_key_ = key;
        }
        picture_->setFrameShape(QFrame::NoFrame);
        picture_->setToolTip(QString());
        picture_->setGeometry(visible);
        picture_->show();
        picture_->raise();
        return;
    } else {
        picture_->setText(shown_.label);
        picture_->setFrameShape(QFrame::Box);
        picture_->setToolTip(shown_.label);
    }
    picture_->setGeometry(shown_.image.isNull() && place.width() < 8 ? QRect(place.topLeft(), picture_->sizeHint())
                                                                     : place);
    picture_->show();
    picture_->raise();
}

void card_view::set_picture_movable(bool movable) {
    picture_movable_ = movable;
    // Tracked so that the pointer shows a hand over the picture.
    if (movable) text_->viewport()->setMouseTracking(true);
    if (!movable && dragging_) {
        dragging_ = false;
        preview_.reset();
        place_picture();
    }
    text_->viewport()->setCursor(Qt::IBeamCursor);
}

void card_view::preview_picture_at(QPoint top_left) {
    preview_ = top_left;
    place_picture();
}

bool card_view::cancel_drag() {
    if (!dragging_) return false;
    dragging_ = false;
    preview_.reset();
    place_picture();
    text_->viewport()->setCursor(Qt::OpenHandCursor);
    return true;
}

QPoint card_view::viewport_point(QPoint file_point) const {
    const double scale = picture_scale();
    return QPoint(int(file_point.x() * scale), int(file_point.y() * scale) - text_->verticalScrollBar()->value());
}

bool card_view::on_picture(QPoint pos) const {
    return shown_.present && picture_->isVisible() && picture_->geometry().contains(pos);
}

QPoint card_view::dragged_by(QPoint pos) const {
    // The screen shows each of the file's pixels scale times as large.
    const double scale = picture_scale();
    return QPoint(int(std::lround((pos.x() - drag_from_.x()) / scale)),
                  int(std::lround((pos.y() - drag_from_.y()) / scale)));
}

// The mouse over the text: with the picture movable, a press on the picture
// drags it instead of placing the text cursor.
bool card_view::viewport_event(QEvent* event) {
    if (!picture_movable_ || !isEnabled()) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !on_picture(mouse->position().toPoint())) return false;
        dragging_ = true;
        drag_from_ = mouse->position().toPoint();
        text_->viewport()->setCursor(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (!dragging_) {
            text_->viewport()->setCursor(on_picture(pos) ? Qt::OpenHandCursor : Qt::IBeamCursor);
            return false;
        }
        emit picture_dragged(dragged_by(pos));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!dragging_ || mouse->button() != Qt::LeftButton) return false;
        dragging_ = false;
        text_->viewport()->setCursor(Qt::OpenHandCursor);
        const QPoint delta = dragged_by(mouse->position().toPoint());
        // Let go where it was taken: nothing moved, and the picture is shown
        // where the document has it.
        preview_.reset();
        place_picture();
        if (delta != QPoint(0, 0)) emit picture_dropped(delta);
        return true;
    }
    default: return false;
    }
}

bool card_view::eventFilter(QObject* watched, QEvent* event) {
    if (watched == title_ && event->type() == QEvent::MouseButtonDblClick && isEnabled()) {
        emit title_activated();
        return true;
    }
    if (text_ && watched == text_->viewport() && viewport_event(event)) return true;
    return QFrame::eventFilter(watched, event);
}

void card_view::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) place_picture();
}
