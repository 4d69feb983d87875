#include "resources/dialogs/fitted_list.h"

#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

int property_or(const QWidget* widget, const char* name, int fallback) {
    const QVariant value = widget->property(name);
    return value.isValid() ? value.toInt() : fallback;
}

}  // namespace

// The height the style gives one line of text, as the item delegate would
// size an item, so that an empty list knows it too.
int fitted_list::row_height() const {
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.font = font();
    option.fontMetrics = fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Xg");
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
}

QSize fitted_list::sizeHint() const {
    const int rows = property_or(this, "visibleRows", 4);
    const int columns = property_or(this, "visibleColumns", 16);
    const int frame = 2 * frameWidth();
    int width = fontMetrics().averageCharWidth() * columns + frame;
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    }
    return {width, rows * row_height() + frame};
}

QSize fitted_list::minimumSizeHint() const {
    // A list that may grow can still not shrink below one line and a few
    // characters; a fixed one keeps its size.
    if (sizePolicy().verticalPolicy() == QSizePolicy::Fixed) {
        return sizeHint();
    }
    const int frame = 2 * frameWidth();
    return {fontMetrics().averageCharWidth() * 8 + frame, row_height() + frame};
}
