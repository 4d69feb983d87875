// Printing the cards as index cards, five by three inches each, centred on
// the page and as many to a page as fit, or the list of their index lines;
// on a printer or into a PDF file.
#pragma once

#include <QDate>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "viewer/page_setup.h"

class QPrinter;
class card_model;

enum class print_range { current_card, all_cards, index_lines };

struct print_job {
    print_range range = print_range::all_cards;
    int current_row = 0;  // the card that current_card prints
    QString file_name;    // for &f
    QDate date;           // for &d
};

// Where the cards go on one page, in inches from the paper's top left:
// columns and rows of 5 x 3 inch cards, the block centred between the
// margins. When not even one card fits, one card shrunk to the room left.
// Empty only when the margins leave no room at all.
QList<QRectF> card_places(const QSizeF& paper_inches, const QMarginsF& margins_inches);

// The printer takes the paper and orientation of the page setup.
void apply_page_setup(QPrinter& printer, const page_setup& setup);

// false when the printer could not be started, a page not begun or written,
// or the margins leave no room to print in.
bool print_cards(QPrinter& printer, const card_model& model, const page_setup& setup, const print_job& job);
