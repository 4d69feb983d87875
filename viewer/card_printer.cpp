/*
 * Paints a model's cards onto printer pages, as bordered index cards or as a plain list of their
 * titles. The layout is worked out in inches by card_places and then scaled by the printer's
 * resolution to device pixels, in which the painting is done. print_cards picks the rows, starts
 * the painter and puts header and footer on each page before its cards or lines. It takes the
 * paper size from the printer, not from the setup, so apply_page_setup has to run first.
 */
#include "viewer/card_printer.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "viewer/card_model.h"
#include "viewer/card_picture.h"

namespace {

// An index card is 5 x 3 inches; cards are set apart by a fifth of an inch,
// which still lets two columns of cards fit across landscape Letter.
constexpr double CARD_WIDTH_INCHES = 5.0;
constexpr double CARD_HEIGHT_INCHES = 3.0;
constexpr double GAP_INCHES = 0.2;
constexpr double MARGIN_INCHES = 0.12;
// Paper sizes come in points; a count of cards must not lose one to rounding.
constexpr double FIT_SLACK = 1e-6;

// box is in device pixels and keeps the 5:3 shape, so its width alone tells how far the card was
// shrunk: a box 4 inches wide gives a scale of 0.8. The save and restore around the drawing keep
// this card's clip off the next card and the next page's header.
void draw_card(QPainter& p, const QRectF& box, const card_model& model, int row, double dpi) {
    p.save();
    // A card shrunk to fit small paper has its type and rules shrunk with it.
    const double scale = box.width() / (CARD_WIDTH_INCHES * dpi);
    const double pen = dpi / 100.0 * scale;
    // The outline is centred on the box's edge, so half the pen lies outside it; the clip is
    // widened to keep that half, while a large picture still stops at the card.
    p.setClipRect(box.adjusted(-pen, -pen, pen, pen));
    p.setPen(QPen(Qt::black, pen));
    p.setBrush(Qt::white);
    p.drawRect(box);

    const double margin = MARGIN_INCHES * dpi * scale;
    QFont title_font("DejaVu Sans");
    title_font.setPointSizeF(10 * scale);
    title_font.setBold(true);
    QFont text_font("DejaVu Sans");
    text_font.setPointSizeF(9 * scale);
    p.setFont(title_font);
    // Measured for the printer, as screen metrics would give a wrong height and shorten the title
    // at the wrong place.
    const QFontMetricsF title_metrics(title_font, p.device());
    const QRectF title_box(box.left() + margin, box.top() + margin / 2, box.width() - 2 * margin,
                           title_metrics.height());
    p.setPen(Qt::black);
    p.drawText(title_box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               title_metrics.elidedText(model.title(row), Qt::ElideRight, title_box.width()));
    // The double rule under the index line, as on a printed index card.
    const double rule = title_box.bottom() + margin / 3;
    p.setPen(QPen(QColor(200, 40, 40), dpi / 120.0 * scale));
    p.drawLine(QPointF(box.left(), rule), QPointF(box.right(), rule));
    p.drawLine(QPointF(box.left(), rule + dpi / 40.0 * scale), QPointF(box.right(), rule + dpi / 40.0 * scale));

    const QRectF text_box(box.left() + margin, rule + dpi / 20.0 * scale, box.width() - 2 * margin,
                          box.bottom() - rule - dpi / 20.0 * scale - margin / 2);
    p.setFont(text_font);
    p.setPen(Qt::black);
    p.drawText(text_box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, model.text(row));

    const card_picture picture = picture_of(model.kind(), model.document().card(size_t(row)), qRgb(0, 0, 0));
    if (picture.present) {
        // The card's 40 columns span the width of the text, as they did the
        // card on the screen that the picture was placed on.
        const double at = text_box.width() / (40.0 * picture.char_pixels);
        // One factor serves both axes, so the picture keeps its proportions. On a full-size card
        // the text is 4.76 inches wide; at 600 dpi and 8 pixels a character that is 2856 / 320,
        // about 8.9 printer pixels for each of the file's.
        const QRectF place(text_box.left() + picture.place.x() * at, text_box.top() + picture.place.y() * at,
                           picture.place.width() * at, picture.place.height() * at);
        if (!picture.image.isNull()) {
            p.drawImage(place, picture.image);
        } else {
            p.setPen(QPen(Qt::gray, pen, Qt::DashLine));
            // A placeholder under a quarter of an inch wide has no room for its label, so it gets
            // a box one inch by a third at the same corner.
            const QRectF label = place.width() < dpi / 4 ? QRectF(place.topLeft(), QSizeF(dpi, dpi / 3)) : place;
            p.drawRect(label);
            p.drawText(label, Qt::AlignCenter, picture.label);
        }
    }
    p.restore();
}

// The header sits in the top margin and the footer in the bottom one, each
// centred, so that neither covers a card.
void draw_header_and_footer(QPainter& p, const QRectF& paper, const QMarginsF& margins, const page_setup& setup,
                            const print_job& job, int page) {
    QFont font("DejaVu Sans");
    font.setPointSizeF(9);
    p.setFont(font);
    p.setPen(Qt::black);
    const QString header = expand_page_line(setup.header, job.file_name, job.date, page);
    const QString footer = expand_page_line(setup.footer, job.file_name, job.date, page);
    const QRectF top(paper.left() + margins.left(), paper.top(), paper.width() - margins.left() - margins.right(),
                     margins.top());
    const QRectF bottom(top.left(), paper.bottom() - margins.bottom(), top.width(), margins.bottom());
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    const QFontMetricsF metrics(font, p.device());
    if (!header.isEmpty()) p.drawText(top, flags, metrics.elidedText(header, Qt::ElideRight, top.width()));
    if (!footer.isEmpty()) p.drawText(bottom, flags, metrics.elidedText(footer, Qt::ElideRight, bottom.width()));
}

QRectF scaled(const QRectF& inches, double dpi) {
    return QRectF(inches.x() * dpi, inches.y() * dpi, inches.width() * dpi, inches.height() * dpi);
}

}  // namespace

QList<QRectF> card_places(const QSizeF& paper, const QMarginsF& m) {
    const double room_w = paper.width() - m.left() - m.right();
    const double room_h = paper.height() - m.top() - m.bottom();
    if (room_w <= 0 || room_h <= 0) return {};
    // n cards need only n - 1 gaps, so one gap is added to the room before dividing: 10.2 inches
    // give 10.4 / 5.2 = 2 columns, a case in which FIT_SLACK guards against a quotient just below
    // 2.
    const int columns = int(std::floor((room_w + GAP_INCHES) / (CARD_WIDTH_INCHES + GAP_INCHES) + FIT_SLACK));
    const int rows = int(std::floor((room_h + GAP_INCHES) / (CARD_HEIGHT_INCHES + GAP_INCHES) + FIT_SLACK));
    QList<QRectF> places;
    if (columns < 1 || rows < 1) {
        // The tighter direction decides: room of 4 x 6 inches gives min(0.8, 2) = 0.8, a card of 4
        // x 2.4 inches with 1.8 inches free above and below.
        const double scale = std::min(room_w / CARD_WIDTH_INCHES, room_h / CARD_HEIGHT_INCHES);
        const QSizeF card(CARD_WIDTH_INCHES * scale, CARD_HEIGHT_INCHES * scale);
        places.append(
            QRectF(QPointF(m.left() + (room_w - card.width()) / 2, m.top() + (room_h - card.height()) / 2), card));
        return places;
    }
    const double block_w = columns * CARD_WIDTH_INCHES + (columns - 1) * GAP_INCHES;
    const double block_h = rows * CARD_HEIGHT_INCHES + (rows - 1) * GAP_INCHES;
    const double left = m.left() + (room_w - block_w) / 2;
    const double top = m.top() + (room_h - block_h) / 2;
    // Across, then down, in the order one reads a page.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            places.append(QRectF(left + c * (CARD_WIDTH_INCHES + GAP_INCHES),
                                 top + r * (CARD_HEIGHT_INCHES + GAP_INCHES), CARD_WIDTH_INCHES, CARD_HEIGHT_INCHES));
    return places;
}

void apply_page_setup(QPrinter& printer, const page_setup& setup) {
    printer.setPageSize(QPageSize(setup.paper));
    printer.setPageOrientation(setup.orientation);
}

bool print_cards(QPrinter& printer, const card_model& model, const page_setup& setup, const print_job& job) {
    // The margins are the user's, measured from the paper's edges.
    printer.setFullPage(true);
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Inch).size();
    const QList<QRectF> places = card_places(paper, setup.margins);
    // Tested before the painter starts, so that no print job is begun for nothing; the card loop
    // also divides by the number of places.
    if (places.isEmpty()) return false;

    QList<int> rows;
    if (job.range == print_range::current_card) {
        // A row outside the model leaves the list empty, and the page then carries only its header
        // and footer.
        if (job.current_row >= 0 && job.current_row < model.rowCount()) rows.append(job.current_row);
    } else {
        for (int k = 0; k < model.rowCount(); ++k) rows.append(k);
    }

    QPainter p;
    if (!p.begin(&printer)) return false;
    const double dpi = printer.resolution();
    const QRectF page(0, 0, paper.width() * dpi, paper.height() * dpi);
    const QMarginsF margins = setup.margins * dpi;
    int page_number = 1;
    // Starting the painter already opened page one, so this serves the second page onwards; the
    // number advances only once the new page exists.
    auto next_page = [&] {
        if (!printer.newPage()) return false;
        ++page_number;
        return true;
    };

    if (job.range == print_range::index_lines) {
        QFont font("DejaVu Sans");
        font.setPointSizeF(10);
        const QFontMetricsF metrics(font, p.device());
        const QRectF room = page.marginsRemoved(margins);
        const double line = metrics.lineSpacing();
        // At least one line, even when the room is lower than a line, since the loop takes
        // remainders by this count.
        const int per_page = std::max(1, int(std::floor(room.height() / line + FIT_SLACK)));
        draw_header_and_footer(p, page, margins, setup, job, page_number);
        for (qsizetype k = 0; k < rows.size(); ++k) {
            if (k > 0 && k % per_page == 0) {
                if (!next_page()) return false;
                draw_header_and_footer(p, page, margins, setup, job, page_number);
            }
            // Set anew for each line because draw_header_and_footer leaves its own 9-point font on
            // the painter.
            p.setFont(font);
            p.setPen(Qt::black);
            const QRectF at(room.left(), room.top() + (k % per_page) * line, room.width(), line);
            p.drawText(at, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       metrics.elidedText(model.title(rows[k]), Qt::ElideRight, at.width()));
        }
        return p.end();
    }

    draw_header_and_footer(p, page, margins, setup, job, page_number);
    for (qsizetype k = 0; k < rows.size(); ++k) {
        // With six places, cards 0 to 5 fill the first page and card 6 returns to place 0 and
        // starts the next. A page is begun only when a card needs it, so no blank one follows a
        // full last page.
        const qsizetype at = k % places.size();
        if (k > 0 && at == 0) {
            if (!next_page()) return false;
            draw_header_and_footer(p, page, margins, setup, job, page_number);
        }
        draw_card(p, scaled(places[at], dpi), model, rows[k], dpi);
    }
    return p.end();
}
