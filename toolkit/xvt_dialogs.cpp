// Resource dialogs: built by their registered setup function, driven by
// their handler. The dialog never closes itself; Escape and the frame's
// close button only tell the handler, which closes it with CLOSE_WINDOW.
#include "toolkit/xvt_internal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QShortcut>
#include <QValidator>

#include <memory>

namespace xvt_detail {
namespace {

constexpr int16_t default_button_id = 2;
constexpr int16_t help_button_id = 9;

class resource_dialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    // Escape.
    void reject() override { send_event(this, E_CLOSE, 0); }
    // Only the handler ends the dialog, whatever a form connects to accept.
    void accept() override {}

    void closeEvent(QCloseEvent* event) override {
        handled_window* record = record_of(this);
        if (record != nullptr && !record->closing) send_event(this, E_CLOSE, 0);
        record = record_of(this);
        if (record == nullptr || record->closing)
            event->accept();
        else
            event->ignore();
    }
};

// A path field's length limit counts the bytes of the file system's
// encoding, which the program's buffer holds, not characters: a character
// that would not fit is refused as it is typed, instead of being cut off
// (perhaps in the middle) when the program reads the field.
class path_length_validator : public QValidator {
public:
    explicit path_length_validator(QLineEdit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int&) const override {
        return xvt_path_bytes(input).size() <= static_cast<std::size_t>(edit_->maxLength()) ? Acceptable : Invalid;
    }

private:
    QLineEdit* edit_;
};

// Every control the program addresses gets its window value; buttons of
// every kind report their clicks.
void wire_controls(QDialog* dialog) {
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        QVariant id_value = child->property("ctlId");
        if (!id_value.isValid()) continue;
        bool ok = false;
        int id = id_value.toInt(&ok);
        if (!ok) continue;
        register_window(child);
        auto* edit = qobject_cast<QLineEdit*>(child);
        if (edit != nullptr && edit->property("xvtPath").toBool() && edit->validator() == nullptr)
            edit->setValidator(new path_length_validator(edit));
        auto* button = qobject_cast<QAbstractButton*>(child);
        if (button == nullptr) continue;
        auto control_id = static_cast<int16_t>(id);
        QObject::connect(button, &QAbstractButton::clicked, dialog,
                         [dialog, control_id] { send_event(dialog, E_CONTROL, control_id); });
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            if (id == default_button_id) push->setDefault(true);
        }
    }
}

// F1 in a dialog with a Help button presses it, so the dialog's own topic
// comes up; a dialog without one leaves F1 alone.
void wire_help_key(QDialog* dialog) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, dialog, [dialog] {
        auto* help = qobject_cast<QAbstractButton*>(xvt_control(dialog, help_button_id));
        if (help != nullptr && help->isEnabled() && help->isVisible()) help->click();
    });
}

}  // namespace

void close_dialog(QWidget* widget) {
    handled_window* record = record_of(widget);
    if (record == nullptr || record->closing) return;
    record->closing = true;
    bool modal = record->kind == WD_MODAL;
    int16_t rid = record->rid;
    send_event(widget, E_DESTROY, 0);
    unregister_tree(widget);
    auto* dialog = static_cast<QDialog*>(widget);
    if (modal) {
        dialog->done(QDialog::Accepted);  // exec returns; CREATE_RES_DIALOG deletes it
        return;
    }
    dialog->hide();
    xvt_modal info;
    info.kind = xvt_modal_kind::resource_dialog;
    info.widget = dialog;
    info.rid = rid;
    info.modal = false;
    info.title = dialog->windowTitle();
    xvt_announce_closed(info);
    dialog->deleteLater();
}

}  // namespace xvt_detail

using namespace xvt_detail;

WINDOW CREATE_RES_DIALOG(int16_t kind, int16_t rid, int32_t, EVENT_HANDLER eh, APPL_DATA app_data) {
    // The dialog's resource, and Qt to show it.
    XVT_DIALOG_SETUP setup = xvt_find_dialog(rid);
    if (setup == nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;
    if (kind != WD_MODAL && kind != WD_MODELESS) return 0;

    // Build it, give its controls their values, attach the handler.
    auto* dialog = new resource_dialog(dialog_parent());
    setup(dialog);
    WINDOW win = register_window(dialog);
    wire_controls(dialog);
    wire_radio_keys(dialog);
    wire_help_key(dialog);
    handled_window record;
    record.handler = eh;
    record.app_data = app_data;
    record.rid = rid;
    record.kind = kind;
    attach_record(dialog, record);

    xvt_modal info;
    info.kind = xvt_modal_kind::resource_dialog;
    info.rid = rid;
    info.modal = kind == WD_MODAL;

    // Create before it shows; a handler may close it right there.
    send_event(dialog, E_CREATE, 0);
    if (record_of(dialog)->closing) {
        if (kind == WD_MODAL) delete dialog;
        return 0;
    }
    info.title = dialog->windowTitle();

    // Modal: run it in its own loop; it is gone when this returns.
    if (kind == WD_MODAL) {
        std::unique_ptr<QDialog> owned(dialog);
        run_modal(dialog, info);
        record_of(dialog)->closing = true;  // also when something else ended the loop
        unregister_tree(dialog);
        return 0;
    }

    // Modeless: on screen, served by the loop or by PROCESS_EVENTS.
    dialog->show();
    info.widget = dialog;
    xvt_announce_opened(info);
    return win;
}

APPL_DATA GET_APP_DATA(WINDOW win) {
    handled_window* record = record_of(lookup(win));
    return record == nullptr ? 0 : record->app_data;
}

void CLOSE_WINDOW(WINDOW win) {
    QWidget* widget = lookup(win);
    if (widget == nullptr) return;
    if (widget == task_window()) {
        close_task_window();
        return;
    }
    if (record_of(widget) != nullptr) close_dialog(widget);
}
