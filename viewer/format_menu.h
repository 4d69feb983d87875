// File > Import and File > Export To in the viewer: the formats of today's
// programs (CSV, vCard, JSON, HTML, pictures) on the same format modules as
// Tavrin's Convert menu and tavrin-cli.
#pragma once

class QMenu;
class main_window;

void add_format_menus(main_window* window, QMenu* file);
