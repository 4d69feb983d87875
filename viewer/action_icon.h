// The icons of the viewer's actions: the icon theme's where it has the name,
// else the style's own picture for the action.
#pragma once

#include <QIcon>
#include <QStyle>

// The theme's icon of this name, or the style's standard picture, which is
// made only when it is first drawn.
QIcon action_icon(const char* theme_name, QStyle::StandardPixmap fallback);

// The style's standard picture as action_icon gives it where the theme lacks
// the name: with Fusion and no icon theme, only the style's picture file of
// the size drawn is read, when it is drawn. With an option, the picture of
// its direction, as the style gives it for that option.
QIcon standard_action_icon(QStyle::StandardPixmap which, const QStyleOption* option = nullptr);

// Whether standard_action_icon reads the pictures of this style's standard
// pixmaps from the files its standardIcon would read (Fusion with no icon
// theme); for any other style the icon is the style's own, made when first
// drawn.
bool reads_standard_pictures(const QStyle* style);
