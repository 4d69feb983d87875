// The style the viewer's windows are drawn in: the one Qt chose, but for the
// toolbar extension pictures that every menu bar and toolbar makes when it
// is made, which, where they are the common style's picture files, are read
// only when an extension button is first drawn.
#pragma once

#include <QProxyStyle>

class viewer_style final : public QProxyStyle {
public:
    // Takes base over, as QProxyStyle does.
    explicit viewer_style(QStyle* base);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// The application's style in place of the one it had; call once, right after
// the application is made and before any window.
void use_viewer_style();

// The style that draws the standard pictures: the one under viewer_style
// where that is the application's, else the application's.
const QStyle* drawing_style();
