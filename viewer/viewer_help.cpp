#include "viewer/viewer_help.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include "help_window/win_help.h"

namespace {
QWidget* help_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("tavrin_help")) return w;
    return nullptr;
}
}  // namespace

void show_viewer_help(viewer_topic topic) {
    // Asked for from a dialog, the help window must take the keys and mouse
    // that the dialog's modality keeps from every other window; asked for from
    // the main window, it stays beside it.
    QWidget* modal = QApplication::activeModalWidget();
    if (!WinHelp(0, VIEWER_HELP_FILE, topic == viewer_topic::contents ? HELP_INDEX : HELP_CONTEXT, uint32_t(topic)))
        return;
    QWidget* window = help_window();
    if (window == nullptr || window == modal) return;
    const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
    if (window->windowModality() == wanted) return;
    // Modality changes only while the window is hidden.
    window->hide();
    window->setWindowModality(wanted);
    window->show();
    window->raise();
    window->activateWindow();
}

void add_help_button(QDialogButtonBox* buttons, viewer_topic topic) {
    buttons->addButton(QDialogButtonBox::Help);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, buttons, [topic] { show_viewer_help(topic); });
}

void add_help_button(QMessageBox* box, viewer_topic topic) {
    QPushButton* help = box->addButton(QMessageBox::Help);
    // A message box closes on any of its buttons; Help leaves the question
    // open, so its click goes to the help alone.
    if (auto* buttons = box->findChild<QDialogButtonBox*>())
        QObject::disconnect(help, &QAbstractButton::clicked, buttons, nullptr);
    QObject::connect(help, &QAbstractButton::clicked, box, [topic] { show_viewer_help(topic); });
}
