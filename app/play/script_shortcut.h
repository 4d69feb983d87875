// QtGui's own entry that sends a key press through the shortcut map, as a
// key from the window system goes (QTest uses it the same way). It is not
// in Qt's public headers, so it is declared here, once, for the scripted
// user and its tests.
#pragma once

#include <QtGui/qtguiglobal.h>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QString>

Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

// One key to target as the window system sends it: to a shortcut that
// takes it first, else as a press and a release.
inline void send_system_key(QObject* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (qt_sendShortcutOverrideEvent(target, 0, key, modifiers, QString(), false, 1)) return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(target, &release);
}
