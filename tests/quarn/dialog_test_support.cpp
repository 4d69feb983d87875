/*
 * Builds three small Qt dialogs for the toolkit's resource ids and records the windows that the
 * toolkit announces. The setup functions are registered first, each tags its controls with an id
 * in the property "ctlId", and the lookups find them again by that property. A window_watch
 * installs hooks that reach it through one shared pointer, so watches must not overlap. Clicks and
 * the answers to error boxes are queued, so they take effect only once an event loop runs.
 */
#include "tests/quarn/dialog_test_support.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "toolkit/xvt_resources.h"

namespace {

// Hands back the widget it was given, with its own type, so that a control can be made, tagged and
// laid out in one expression.
template <class W>
W* with_id(W* widget, int id) {
    widget->setProperty("ctlId", id);
    return widget;
}

void setup_progress(QDialog* dialog) {
    dialog->setWindowTitle("Conversion in Progress");
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel("Processing Card", dialog));
    layout->addWidget(with_id(new QLabel(dialog), 10));
    layout->addWidget(with_id(new QPushButton("Cancel", dialog), 3));
    layout->addWidget(with_id(new QPushButton("Other", dialog), 4));
}

void setup_question(QDialog* dialog) {
    dialog->setWindowTitle("Windows Cardfile Limits Error");
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel("The Windows Cardfile limit of 1,260 cards per file has been reached", dialog));
    layout->addWidget(with_id(new QPushButton("Yes", dialog), 2));
    layout->addWidget(with_id(new QPushButton("No", dialog), 3));
    layout->addWidget(with_id(new QPushButton("Help", dialog), 9));
    layout->addWidget(with_id(new QPushButton("Other", dialog), 4));
}

void setup_radio(QDialog* dialog) {
    dialog->setWindowTitle("Radio groups");
    auto* layout = new QVBoxLayout(dialog);
    for (int id : {15, 16, 17, 20, 21}) {
        auto* button = with_id(new QRadioButton(QString::number(id), dialog), id);
        // Qt treats radio buttons under one parent as a single exclusive group. Left on, checking
        // 21 would clear 16, and no test could set two buttons at once.
        button->setAutoExclusive(false);
        layout->addWidget(button);
    }
}

// The hooks capture nothing and find their watch here; null means that no watch is listening.
window_watch* current_watch = nullptr;

}  // namespace

void register_test_dialogs() {
    xvt_register_dialog(1101, setup_progress);
    xvt_register_dialog(5010, setup_question);
    xvt_register_dialog(900, setup_radio);
}

QWidget* control(QWidget* dialog, int id) {
    if (dialog == nullptr) return nullptr;
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (child->property("ctlId").isValid() && child->property("ctlId").toInt() == id) return child;
    // Reached for a null-free dialog that holds no such id. An untagged widget would read as 0,
    // which is why the search asks isValid first.
    return nullptr;
}

// Queued rather than direct, so that a callback running while the dialog comes up can press a
// button that ends it. An id that is absent or not a button is ignored.
void click_later(QWidget* dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(control(dialog, id));
    if (button != nullptr) QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
}

window_watch::window_watch() {
    current_watch = this;
    xvt_hooks hooks;
    hooks.opened = [](const xvt_modal& info) {
        window_watch* w = current_watch;
        if (w == nullptr) return;
        // Recorded before the callbacks run, so that last_dialog already finds this window from
        // inside on_dialog.
        w->opened.push_back({info.kind, info.rid, info.title, info.widget});
        if (info.kind == xvt_modal_kind::error) {
            std::string text = xvt_bytes(info.title);
            w->errors.push_back(text);
            if (w->on_error) w->on_error(text);
            // The box may be destroyed before the timer fires. The QPointer is then null, the cast
            // gives null, and nothing is called.
            QPointer<QWidget> box = info.widget;
            QTimer::singleShot(0, [box] {
                if (auto* dialog = qobject_cast<QDialog*>(box.data())) dialog->done(0);
            });
        } else if (info.kind == xvt_modal_kind::resource_dialog && w->on_dialog) {
            w->on_dialog(info.widget, info.rid);
        }
    };
    hooks.closed = [](const xvt_modal& info) {
        if (current_watch != nullptr) current_watch->closed.push_back({info.kind, info.rid, info.title, nullptr});
    };
    hooks.run_started = [](QMainWindow*) {
        if (current_watch != nullptr && current_watch->on_run_started) current_watch->on_run_started();
    };
    xvt_set_hooks(hooks);
}

window_watch::~window_watch() {
    xvt_set_hooks(xvt_hooks{});
    current_watch = nullptr;
}

QWidget* window_watch::last_dialog(int16_t rid) const {
    // Searched from the newest entry back, as one id may have been opened several times. The
    // result is null if that dialog has been destroyed since.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
        if (it->kind == xvt_modal_kind::resource_dialog && it->rid == rid) return it->widget;
    return nullptr;
}

int window_watch::closed_count(int16_t rid) const {
    int n = 0;
    for (const seen& s : closed)
        if (s.kind == xvt_modal_kind::resource_dialog && s.rid == rid) ++n;
    return n;
}

void flush_deletions() {
    // processEvents alone does not carry out deleteLater requests, so they are sent explicitly
    // first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
