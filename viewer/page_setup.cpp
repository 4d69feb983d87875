/*
 * Keeps the print settings between runs, turns the codes of a header or footer line into text, and
 * shows the dialog that edits the settings. load_page_setup starts from the defaults of page_setup
 * and takes over what is stored and usable; save_page_setup writes the fields back under the same
 * keys. The dialog fills its widgets once, in the constructor, and value() reads them into a new
 * page_setup, so nothing is stored until a caller passes that to save_page_setup. Loading and the
 * dialog share one list of papers and one upper limit for margins.
 */
#include "viewer/page_setup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QSettings>
#include <QVBoxLayout>

#include "viewer/viewer_help.h"

namespace {

// These strings are the names in the user's stored settings: after a change to one,
// load_page_setup no longer finds the old value and falls back to the default.
const char* const HEADER_KEY = "Page Setup/Header";
const char* const FOOTER_KEY = "Page Setup/Footer";
const char* const LEFT_KEY = "Page Setup/Left";
const char* const TOP_KEY = "Page Setup/Top";
const char* const RIGHT_KEY = "Page Setup/Right";
const char* const BOTTOM_KEY = "Page Setup/Bottom";
const char* const PAPER_KEY = "Page Setup/Paper";
const char* const ORIENTATION_KEY = "Page Setup/Orientation";

// Margins beyond this would leave no room for even a small card on any
// usual paper; the spin boxes stop there.
constexpr double MARGIN_MAX_INCHES = 4.0;

// A stored value that is not a number, is negative or is above the limit gives the fallback: "5"
// becomes 0.4 with the default margins, while "0" is kept.
double margin_value(const QSettings& settings, const char* key, double fallback) {
    bool ok = false;
    const double v = settings.value(key, fallback).toDouble(&ok);
    return ok && v >= 0 && v <= MARGIN_MAX_INCHES ? v : fallback;
}

// The papers that the dialog offers, in this order, and that load_page_setup accepts as saved. The
// first is also what the dialog selects for a paper that is not listed.
const QPageSize::PageSizeId PAPERS[] = {QPageSize::A4, QPageSize::Letter, QPageSize::Legal, QPageSize::A5};

}  // namespace

page_setup load_page_setup() {
    const QSettings settings;
    page_setup s;
    s.header = settings.value(HEADER_KEY, s.header).toString();
    s.footer = settings.value(FOOTER_KEY, s.footer).toString();
    s.margins = QMarginsF(
        margin_value(settings, LEFT_KEY, s.margins.left()), margin_value(settings, TOP_KEY, s.margins.top()),
        margin_value(settings, RIGHT_KEY, s.margins.right()), margin_value(settings, BOTTOM_KEY, s.margins.bottom()));
    // Anything other than the exact word "landscape", nothing stored included, means portrait.
    s.orientation = settings.value(ORIENTATION_KEY).toString() == QLatin1String("landscape") ? QPageLayout::Landscape
                                                                                             : QPageLayout::Portrait;
    // Papers are stored by their QPageSize key, a text, so the stored setting does not depend on
    // the numbers of the enum.
    const QString paper = settings.value(PAPER_KEY).toString();
    for (const QPageSize::PageSizeId id : PAPERS)
        if (QPageSize::key(id) == paper) {
            s.paper = id;
            return s;
        }
    // Asking the printing system can take a while, so only when nothing is kept.
    const QPageSize::PageSizeId system = QPrinter().pageLayout().pageSize().id();
    // A custom size has no dimensions in its ID alone, so A4 stands in for it.
    s.paper = system == QPageSize::Custom ? QPageSize::A4 : system;
    return s;
}

void save_page_setup(const page_setup& s) {
    QSettings settings;
    settings.setValue(HEADER_KEY, s.header);
    settings.setValue(FOOTER_KEY, s.footer);
    settings.setValue(LEFT_KEY, s.margins.left());
    settings.setValue(TOP_KEY, s.margins.top());
    settings.setValue(RIGHT_KEY, s.margins.right());
    settings.setValue(BOTTOM_KEY, s.margins.bottom());
    settings.setValue(PAPER_KEY, QPageSize::key(s.paper));
    settings.setValue(ORIENTATION_KEY, s.orientation == QPageLayout::Landscape ? "landscape" : "portrait");
}

// Goes through the line once and does not look at inserted text again, so a file name with "&d" in
// it stays as it is. For page 3, "Page &P && &x" gives "Page 3 & &x".
QString expand_page_line(const QString& line, const QString& file_name, const QDate& date, int page) {
    QString out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // An & at the very end has no code after it and is copied; the test also keeps line[i + 1]
        // within the string.
        if (c != u'&' || i + 1 == line.size()) {
            out += c;
            continue;
        }
        const QChar code = line[i + 1].toLower();
        if (code == u'f')
            out += file_name;
        else if (code == u'd')
            out += QLocale().toString(date, QLocale::ShortFormat);
        else if (code == u'p')
            out += QString::number(page);
        else if (code == u'&')
            out += u'&';
        else {
            // Only the & is written here; skipping the ++i below leaves the next character to the
            // next round, which copies it or, if it is an &, reads it as the start of a code.
            out += c;
            continue;
        }
        ++i;
    }
    return out;
}

page_setup_dialog::page_setup_dialog(const page_setup& s, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Page Setup"));
    auto* layout = new QVBoxLayout(this);
    auto* lines = new QFormLayout;
    header_ = new QLineEdit(s.header);
    footer_ = new QLineEdit(s.footer);
    lines->addRow(tr("&Header:"), header_);
    lines->addRow(tr("&Footer:"), footer_);
    layout->addLayout(lines);
    auto* codes = new QLabel;
    codes->setTextFormat(Qt::PlainText);
    // The label has no buddy, so each & is shown as typed rather than marking a shortcut key.
    codes->setText(tr("&f file name, &d date, &p page number, && an &"));
    codes->setEnabled(false);
    layout->addWidget(codes);

    auto* margins = new QGroupBox(tr("Margins (inches)"));
    auto* grid = new QGridLayout(margins);
    auto spin = [](double v) {
        auto* box = new QDoubleSpinBox;
        box->setRange(0, MARGIN_MAX_INCHES);
        box->setDecimals(2);
        box->setSingleStep(0.05);
        // The box rounds to its two decimals, so a stored margin of 0.333 is shown, and given back
        // by value(), as 0.33.
        box->setValue(v);
        return box;
    };
    left_ = spin(s.margins.left());
    right_ = spin(s.margins.right());
    top_ = spin(s.margins.top());
    bottom_ = spin(s.margins.bottom());
    // Each call fills two columns, label and box, which is why the second pair of a row starts at
    // column 2. The buddy lets the label's shortcut key reach the box.
    auto add = [grid](const QString& label, QWidget* box, int row, int column) {
        auto* l = new QLabel(label);
        l->setBuddy(box);
        grid->addWidget(l, row, column);
        grid->addWidget(box, row, column + 1);
    };
    add(tr("&Left:"), left_, 0, 0);
    add(tr("&Right:"), right_, 0, 2);
    add(tr("&Top:"), top_, 1, 0);
    add(tr("&Bottom:"), bottom_, 1, 2);
    layout->addWidget(margins);

    auto* paper = new QFormLayout;
    paper_ = new QComboBox;
    for (const QPageSize::PageSizeId id : PAPERS) paper_->addItem(QPageSize::name(id), int(id));
    // findData gives -1 for a paper outside the list, such as A3 taken from the system's printer;
    // max makes that the first entry.
    paper_->setCurrentIndex(std::max(0, paper_->findData(int(s.paper))));
    orientation_ = new QComboBox;
    orientation_->addItem(tr("Portrait"), int(QPageLayout::Portrait));
    orientation_->addItem(tr("Landscape"), int(QPageLayout::Landscape));
    orientation_->setCurrentIndex(s.orientation == QPageLayout::Landscape ? 1 : 0);
    paper->addRow(tr("&Paper:"), paper_);
    paper->addRow(tr("&Orientation:"), orientation_);
    layout->addLayout(paper);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    add_help_button(buttons, viewer_topic::printing);
    layout->addWidget(buttons);
}

// Reads the widgets whether or not OK was pressed, so the caller checks the dialog's result first.
// The combo boxes carry the enum values as item data, which keeps this independent of the
// translated names.
page_setup page_setup_dialog::value() const {
    page_setup s;
    s.header = header_->text();
    s.footer = footer_->text();
    s.margins = QMarginsF(left_->value(), top_->value(), right_->value(), bottom_->value());
    s.paper = QPageSize::PageSizeId(paper_->currentData().toInt());
    s.orientation = QPageLayout::Orientation(orientation_->currentData().toInt());
    return s;
}
