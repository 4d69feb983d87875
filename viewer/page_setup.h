// What File > Page Setup keeps for printing: the header and footer lines, the
// four margins, the paper and its orientation. They are the viewer's settings,
// so they outlast the window and the file.
#pragma once

#include <QDate>
#include <QDialog>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

struct page_setup {
    QString header = QStringLiteral("&f");
    QString footer = QStringLiteral("Page &p");
    // Inches from the edges of the paper: left, top, right, bottom.
    QMarginsF margins{0.4, 0.4, 0.4, 0.4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QPageSize::PageSizeId paper = QPageSize::A4;
};

// The settings as saved, with the defaults for what was never saved; a paper
// not saved yet is the one the system's printing would start with.
page_setup load_page_setup();
void save_page_setup(const page_setup& setup);

// A header or footer line with its codes replaced: &f the file's name, &d the
// date, &p the page number, && one &. Anything else after & stays as typed,
// so that no character the user wrote is dropped.
QString expand_page_line(const QString& line, const QString& file_name, const QDate& date, int page);

class page_setup_dialog : public QDialog {
    Q_OBJECT
public:
    page_setup_dialog(const page_setup& setup, QWidget* parent = nullptr);
    page_setup value() const;

private:
    QLineEdit* header_ = nullptr;
    QLineEdit* footer_ = nullptr;
    QDoubleSpinBox* left_ = nullptr;
    QDoubleSpinBox* right_ = nullptr;
    QDoubleSpinBox* top_ = nullptr;
    QDoubleSpinBox* bottom_ = nullptr;
    QComboBox* paper_ = nullptr;
    QComboBox* orientation_ = nullptr;
};
