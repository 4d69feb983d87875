// QtGui's own entry that sends a key press through the shortcut map, as a
// key from the window system goes (QTest uses it the same way). It is not
// in Qt's public headers, so it is declared here, once, for the scripted
// user and its tests.
#pragma once

#include <QtGui/qtguiglobal.h>
#include <QObject>
#include <QString>

Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);
