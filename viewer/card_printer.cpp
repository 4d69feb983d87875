#include "viewer/card_printer.h"

#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include "viewer/card_model.h"
#include "viewer/card_picture.h"

namespace {

// An index card is 5 x 3 inches; cards are set apart by a quarter inch.
constexpr double CARD_WIDTH_INCHES = 5.0;
constexpr double CARD_HEIGHT_INCHES = 3.0;
constexpr double GAP_INCHES = 0.25;
constexpr double MARGIN_INCHES = 0.12;

void draw_card(QPainter& p, const QRectF& box, const card_model& model, int row, double dpi) {
    p.save();
    const double pen = dpi / 100.0;
    p.setClipRect(box.adjusted(-pen, -pen, pen, pen));
    p.setPen(QPen(Qt::black, pen));
    p.setBrush(Qt::white);
    p.drawRect(box);

    const double margin = MARGIN_INCHES * dpi;
    QFont title_font("DejaVu Sans", 10);
    title_font.setBold(true);
    QFont text_font("DejaVu Sans", 9);
    p.setFont(title_font);
    const QFontMetricsF title_metrics(title_font, p.device());
    const QRectF title_box(box.left() + margin, box.top() + margin / 2, box.width() - 2 * margin, title_metrics.height());
    p.setPen(Qt::black);
    p.drawText(title_box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               title_metrics.elidedText(model.title(row), Qt::ElideRight, title_box.width()));
    // The double rule under the index line, as on a printed index card.
    const double rule = title_box.bottom() + margin / 3;
    p.setPen(QPen(QColor(200, 40, 40), dpi / 120.0));
    p.drawLine(QPointF(box.left(), rule), QPointF(box.right(), rule));
    p.drawLine(QPointF(box.left(), rule + dpi / 40.0), QPointF(box.right(), rule + dpi / 40.0));

    const QRectF text_box(box.left() + margin, rule + dpi / 20.0, box.width() - 2 * margin,
                          box.bottom() - rule - dpi / 20.0 - margin / 2);
    p.setFont(text_font);
    p.setPen(Qt::black);
    p.drawText(text_box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, model.text(row));

    const card_picture picture = picture_of(model.kind(), model.document().card(size_t(row)), qRgb(0, 0, 0));
    if (picture.present) {
        // The card's 40 columns span the width of the text, as they did the
        // card on the screen that the picture was placed on.
        const double scale = text_box.width() / (40.0 * picture.char_pixels);
        const QRectF place(text_box.left() + picture.place.x() * scale, text_box.top() + picture.place.y() * scale,
                           picture.place.width() * scale, picture.place.height() * scale);
        if (!picture.image.isNull()) {
            p.drawImage(place, picture.image);
        } else {
            p.setPen(QPen(Qt::gray, dpi / 100.0, Qt::DashLine));
            const QRectF label = place.width() < dpi / 4 ? QRectF(place.topLeft(), QSizeF(dpi, dpi / 3)) : place;
            p.drawRect(label);
            p.drawText(label, Qt::AlignCenter, picture.label);
        }
    }
    p.restore();
}

}  // namespace

bool print_cards(QPrinter& printer, const card_model& model) {
    QPainter p;
    if (!p.begin(&printer)) return false;
    const double dpi = printer.resolution();
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double width = CARD_WIDTH_INCHES * dpi, height = CARD_HEIGHT_INCHES * dpi, gap = GAP_INCHES * dpi;
    const int columns = std::max(1, int((page.width() + gap) / (width + gap)));
    const int rows = std::max(1, int((page.height() + gap) / (height + gap)));
    const int per_page = columns * rows;
    for (int k = 0; k < model.rowCount(); ++k) {
        if (k > 0 && k % per_page == 0 && !printer.newPage()) return false;
        const int at = k % per_page;
        const QRectF box((at % columns) * (width + gap), (at / columns) * (height + gap), width, height);
        draw_card(p, box, model, k, dpi);
    }
    return p.end();
}
