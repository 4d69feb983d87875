#include "resources/dialogs/dialog_fitting.h"

#include <QApplication>

#include "toolkit/xvt_qt.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

int average_columns(const QWidget* widget, int columns) { return widget->fontMetrics().averageCharWidth() * columns; }

}  // namespace

void fit_edit_minimum(QLineEdit* edit, int columns) { edit->setMinimumWidth(average_columns(edit, columns)); }

void fit_edit_width(QLineEdit* edit, int columns) {
    // Qt sizes an edit field for 17 characters 'x' plus its frame and
    // margins; keep the frame and margins, change the characters.
    const int x_width = edit->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    edit->setFixedWidth(edit->sizeHint().width() + (columns - 17) * x_width);
}

void fit_label_minimum(QLabel* label, int columns) { label->setMinimumWidth(average_columns(label, columns)); }

void indent_under_indicator(QSpacerItem* spacer, const QWidget* check_box) {
    QStyleOptionButton option;
    option.initFrom(check_box);
    const QStyle* style = check_box->style();
    const int indent = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, check_box) +
                       style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, check_box);
    spacer->changeSize(indent, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

void show_message_icon(QLabel* label, message_icon icon) {
    const QStyle* style = label->style();
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, label);
    const qreal ratio = label->window() != label ? label->window()->devicePixelRatioF() : qApp->devicePixelRatio();
    label->setPixmap(
        xvt_message_icon(icon == message_icon::question ? xvt_icon::question : xvt_icon::warning, size, ratio));
    label->setAlignment(Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void keep_caption_whole(QDialog* dialog) {
    auto* layout = qobject_cast<QBoxLayout*>(dialog->layout());
    if (layout == nullptr) return;
    // Window frames draw the caption in a bold face of about the dialog's
    // size; the frame's icon and buttons take some eight lines' height.
    QFont caption_font = dialog->font();
    caption_font.setBold(true);
    const QFontMetrics metrics(caption_font);
    const int width = metrics.horizontalAdvance(dialog->windowTitle()) + 8 * metrics.height();
    // An empty item that only asks for width, so that it works under every
    // size constraint of the layout, a fixed size included.
    layout->addSpacerItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
}
