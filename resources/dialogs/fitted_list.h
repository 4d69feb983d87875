// A list box that asks the layout for room for so many lines of so many
// characters in its own font, instead of Qt's fixed default size. The .ui
// files give the counts as the dynamic properties "visibleRows" and
// "visibleColumns"; a list whose vertical size policy is Fixed is exactly
// that many lines high.
#pragma once

#include <QListWidget>

class fitted_list : public QListWidget {
public:
    using QListWidget::QListWidget;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int row_height() const;
};
