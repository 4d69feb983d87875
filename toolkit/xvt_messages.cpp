// The toolkit's own small windows: the string prompt, the error box and the
// question box.
#include "toolkit/xvt_internal.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <cstring>

namespace {

bool have_gui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QString window_title() {
    QString title = xvt_detail::app_title();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

}  // namespace

char* GET_STR_RESPONSE(const char* prompt, char* buffer, int size) {
    if (buffer == nullptr || size <= 0 || !have_gui()) return nullptr;
    QInputDialog dialog(xvt_detail::dialog_parent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(window_title());
    dialog.setLabelText(xvt_text(prompt));
    dialog.setTextValue(xvt_text(buffer, ::strnlen(buffer, static_cast<std::size_t>(size))));
    // One character is one byte in Windows-1252: the answer fits the buffer.
    if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(size - 1);

    xvt_modal info;
    info.kind = xvt_modal_kind::prompt;
    info.title = dialog.labelText();
    if (xvt_detail::run_modal(&dialog, info) != QDialog::Accepted) return nullptr;
    return xvt_detail::copy_cut(xvt_bytes(dialog.textValue()), buffer, size);
}

void XVT_ERROR(const char* text) {
    if (!have_gui()) return;
    QMessageBox box(QMessageBox::Warning, window_title(), xvt_text(text), QMessageBox::Ok,
                    xvt_detail::dialog_parent());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    xvt_modal info;
    info.kind = xvt_modal_kind::error;
    info.title = box.text();
    xvt_detail::run_modal(&box, info);
}

bool xvt_ask(const QString& title, const QString& text) {
    if (!have_gui()) return false;
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? window_title() : title, text,
                    QMessageBox::Yes | QMessageBox::No, xvt_detail::dialog_parent());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    xvt_modal info;
    info.kind = xvt_modal_kind::question;
    info.title = text;
    return xvt_detail::run_modal(&box, info) == QMessageBox::Yes;
}

bool xvt_ask_yes_no(const char* question) { return xvt_ask(QString(), xvt_text(question)); }
