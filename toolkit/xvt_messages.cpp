// The toolkit's own small windows: the string prompt, the error box and the
// question box.
#include "toolkit/xvt_internal.h"

#include <QApplication>
#include <QIcon>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <cstring>

namespace {

// Builds the prompt, error and question boxes on the stack, fills them with the caller's text and
// runs each through run_modal, with an xvt_modal record saying which kind it is. Widgets need a
// QApplication, so all three ask have_gui first: without one the prompt gives null, the question
// gives false, and an error goes to the headless front if one is set. Progress and status texts
// reach that front only when there is no GUI.
bool have_gui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Returns a reference to the pointer, so that the setter can assign through it. The front is not
// owned: whoever sets it keeps it alive until it is replaced.
xvt_headless_front*& headless_front() {
    static xvt_headless_front* front = nullptr;
    return front;
}

// The title is empty until a task window run has set one, hence the fallback to the application's
// name.
QString window_title() {
    QString title = xvt_detail::app_title();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// Drawn as paths, so that any pixel density gets clean edges.
QPixmap drawn_icon(xvt_icon icon, int size, qreal ratio) {
    // Size times ratio gives the device pixels, while drawing stays in logical units: size 32 at
    // ratio 2 is a 64 by 64 pixmap painted with coordinates from 0 to 32. The ratio has to be set
    // before the painter opens.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, and the corners outside the shape are never painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(int(s * 0.62));
    painter.setFont(font);
    if (icon == xvt_icon::warning) {
        QPainterPath triangle;
        triangle.moveTo(s * 0.5, s * 0.06);
        triangle.lineTo(s * 0.96, s * 0.9);
        triangle.lineTo(s * 0.04, s * 0.9);
        triangle.closeSubpath();
        painter.setPen(QPen(QColor(0x7a, 0x5c, 0x00), s * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(QColor(0xf6, 0xc3, 0x1c));
        painter.drawPath(triangle);
        painter.setPen(QColor(0x20, 0x20, 0x20));
        // The text area is shifted down to the triangle's wide part: at size 100 it runs from 26
        // to 88, inside a triangle that runs from 6 to 90.
        painter.drawText(QRectF(0, s * 0.26, s, s * 0.62), Qt::AlignCenter, QStringLiteral("!"));
    } else {
        painter.setPen(QPen(QColor(0x1d, 0x4f, 0x91), s * 0.04));
        painter.setBrush(QColor(0x35, 0x84, 0xe4));
        painter.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
    }
    return pixmap;
}

// The box's icon made for the density of the screen it shows on.
void set_sharp_icon(QMessageBox* box, xvt_icon icon) {
    const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    QWidget* parent = box->parentWidget();
    // The box is not shown yet, so its parent's density stands for the screen it will open on;
    // without a parent the application-wide ratio is used.
    const qreal ratio = parent != nullptr ? parent->devicePixelRatioF() : qApp->devicePixelRatio();
    box->setIconPixmap(xvt_message_icon(icon, size, ratio));
}

}  // namespace

QPixmap xvt_message_icon(xvt_icon icon, int size, qreal pixel_ratio) {
    const char* name = icon == xvt_icon::warning ? "dialog-warning" : "dialog-question";
    if (QIcon::hasThemeIcon(QLatin1String(name)))
        return QIcon::fromTheme(QLatin1String(name)).pixmap(QSize(size, size), pixel_ratio);
    return drawn_icon(icon, size, pixel_ratio);
}

// The buffer is both the suggested answer and the place for the result. A size of 32 lets the user
// type 31 characters, which leaves a byte for the terminator; a size of 1 allows only an empty
// answer.
char* GET_STR_RESPONSE(const char* prompt, char* buffer, int size) {
    if (buffer == nullptr || size <= 0 || !have_gui()) return nullptr;
    QInputDialog dialog(xvt_detail::dialog_parent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(window_title());
    dialog.setLabelText(xvt_text(prompt));
    // The length is bounded by size, so a buffer without a terminator is not read past its end.
    dialog.setTextValue(xvt_text(buffer, ::strnlen(buffer, static_cast<std::size_t>(size))));
    // One character is one byte in Windows-1252: the answer fits the buffer.
    if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(size - 1);

    xvt_modal info;
    info.kind = xvt_modal_kind::prompt;
    info.title = dialog.labelText();
    // Cancelling returns before the copy, so the buffer then keeps its old content.
    if (xvt_detail::run_modal(&dialog, info) != QDialog::Accepted) return nullptr;
    return xvt_detail::copy_cut(xvt_bytes(dialog.textValue()), buffer, size);
}

// Returns the former front so that a caller can put it back later; null removes the current one.
xvt_headless_front* xvt_set_headless_front(xvt_headless_front* front) {
    xvt_headless_front* before = headless_front();
    headless_front() = front;
    return before;
}

void xvt_headless_progress(const char* text) {
    if (headless_front() != nullptr && !have_gui()) headless_front()->progress(text != nullptr ? text : "");
}

void xvt_headless_status(const char* text) {
    if (headless_front() != nullptr && !have_gui()) headless_front()->status(text != nullptr ? text : "");
}

void XVT_ERROR(const char* text) {
    if (!have_gui()) {
        if (headless_front() != nullptr) headless_front()->error(text != nullptr ? text : "");
        return;
    }
    QMessageBox box(QMessageBox::Warning, window_title(), xvt_text(text), QMessageBox::Ok, xvt_detail::dialog_parent());
    // Without this Qt guesses the format, and a message containing something like tags would be
    // shown as rich text.
    box.setTextFormat(Qt::PlainText);
    set_sharp_icon(&box, xvt_icon::warning);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    xvt_modal info;
    info.kind = xvt_modal_kind::error;
    info.title = box.text();
    xvt_detail::run_modal(&box, info);
}

// False also means that no question could be shown, so callers should treat it as a refusal.
bool xvt_ask(const QString& title, const QString& text) {
    if (!have_gui()) return false;
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? window_title() : title, text,
                    QMessageBox::Yes | QMessageBox::No, xvt_detail::dialog_parent());
    box.setTextFormat(Qt::PlainText);
    set_sharp_icon(&box, xvt_icon::question);
    // Enter on the untouched box and Escape both give No, so Yes takes a deliberate choice.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    xvt_modal info;
    info.kind = xvt_modal_kind::question;
    info.title = text;
    // A message box's result is the value of the button pressed, not Accepted or Rejected as for
    // the prompt.
    return xvt_detail::run_modal(&box, info) == QMessageBox::Yes;
}

// The empty title makes xvt_ask use the window title.
bool xvt_ask_yes_no(const char* question) { return xvt_ask(QString(), xvt_text(question)); }
