#include "viewer/viewer_style.h"

#include <QApplication>

#include "viewer/action_icon.h"

viewer_style::viewer_style(QStyle* base) : QProxyStyle(base) {}

QIcon viewer_style::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
    // An extension button is shown only when a bar runs out of room, so for
    // most windows its picture is never drawn. Only where the pictures are
    // the style's files, which depend on nothing of the option but its
    // direction: another style may draw them for the option's palette.
    if ((which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton) &&
        reads_standard_pictures(baseStyle()))
        return standard_action_icon(which, option);
    return QProxyStyle::standardIcon(which, option, widget);
}

void use_viewer_style() {
    // Built on the style in use, so that -style and QT_STYLE_OVERRIDE still
    // choose it; the application lets go of the old one without deleting
    // it, as the proxy now holds it.
    QApplication::setStyle(new viewer_style(QApplication::style()));
}

const QStyle* drawing_style() {
    const QStyle* style = QApplication::style();
    if (const auto* own = dynamic_cast<const viewer_style*>(style)) return own->baseStyle();
    return style;
}
