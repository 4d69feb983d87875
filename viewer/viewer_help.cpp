#include "viewer/viewer_help.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <string>

#include "help_window/win_help.h"
#include "platform/private_library.h"

namespace {
// The help window's library, loaded when help is first asked for: most starts
// of the viewer never show help, and loading the library with the toolkit
// under it was a good part of every start. Null, with the reason, when it
// cannot be loaded.
win_help_entry help_entry(QString* reason) {
    static win_help_entry entry = nullptr;
    if (entry != nullptr) return entry;
    std::string why;
    void* library = open_private_library(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(),
                                         TAVRIN_HELP_WINDOW_NAME, &why);
    if (library == nullptr) {
        *reason = QString::fromLocal8Bit(why.c_str());
        return nullptr;
    }
    entry = reinterpret_cast<win_help_entry>(::dlsym(library, TAVRIN_WIN_HELP_ENTRY));
    if (entry == nullptr) *reason = QObject::tr("%1 has no help window in it.").arg(TAVRIN_HELP_WINDOW_NAME);
    return entry;
}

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
    QString reason;
    const win_help_entry win_help = help_entry(&reason);
    if (win_help == nullptr) {
        QMessageBox box(QMessageBox::Warning, QObject::tr("Help"), QObject::tr("The help cannot be shown."),
                        QMessageBox::Ok, QApplication::activeWindow());
        box.setObjectName("help_failure");
        box.setInformativeText(reason);
        box.exec();
        return;
    }
    if (!win_help(0, VIEWER_HELP_FILE, topic == viewer_topic::contents ? HELP_INDEX : HELP_CONTEXT, uint32_t(topic)))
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
