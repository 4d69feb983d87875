#include "viewer/action_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <array>
#include <optional>

#include "viewer/viewer_style.h"

namespace {

// A standard pixmap's picture files in the common style: each file is named
// by its stem and its width, and the style's icon is made of them all.
constexpr std::size_t PICTURES = 3;
using picture_sizes = std::array<QSize, PICTURES>;
struct picture_files {
    const char* stem = nullptr;
    picture_sizes sizes;
};

constexpr picture_sizes SQUARE_SIZES = {QSize(16, 16), QSize(32, 32), QSize(128, 128)};
constexpr picture_sizes WIDE_SIZES = {QSize(8, 5), QSize(16, 10), QSize(32, 20)};
constexpr picture_sizes TALL_SIZES = {QSize(5, 8), QSize(10, 16), QSize(20, 32)};

// The files of a standard pixmap, or no stem for one drawn otherwise. The
// style's own standardIcon reads every size's file at once, each through an
// image reader that first guesses its format, loading every image-format
// plugin, which took a good part of the window's start; the same files read
// at the size drawn give the same pixels.
picture_files files_of(QStyle::StandardPixmap which, bool rtl) {
    switch (which) {
    case QStyle::SP_FileIcon: return {"file", SQUARE_SIZES};
    case QStyle::SP_FileLinkIcon: return {"filelink", SQUARE_SIZES};
    case QStyle::SP_DialogOpenButton: return {"standardbutton-open", SQUARE_SIZES};
    case QStyle::SP_DialogSaveButton: return {"standardbutton-save", SQUARE_SIZES};
    case QStyle::SP_DialogCloseButton: return {"standardbutton-close", SQUARE_SIZES};
    case QStyle::SP_DialogHelpButton: return {"standardbutton-help", SQUARE_SIZES};
    case QStyle::SP_FileDialogNewFolder: return {"newdirectory", SQUARE_SIZES};
    case QStyle::SP_FileDialogContentsView: return {"filecontents", SQUARE_SIZES};
    case QStyle::SP_TrashIcon: return {"trash", SQUARE_SIZES};
    case QStyle::SP_ArrowUp: return {"up", SQUARE_SIZES};
    case QStyle::SP_ArrowDown: return {"down", SQUARE_SIZES};
    case QStyle::SP_ArrowLeft: return {"left", SQUARE_SIZES};
    case QStyle::SP_ArrowRight: return {"right", SQUARE_SIZES};
    case QStyle::SP_ArrowBack: return {rtl ? "right" : "left", SQUARE_SIZES};
    case QStyle::SP_ArrowForward: return {rtl ? "left" : "right", SQUARE_SIZES};
    case QStyle::SP_ToolBarHorizontalExtensionButton: return {rtl ? "toolbar-ext-h-rtl" : "toolbar-ext-h", WIDE_SIZES};
    case QStyle::SP_ToolBarVerticalExtensionButton: return {"toolbar-ext-v", TALL_SIZES};
    default: return {};
    }
}

// Which picture the style's icon draws for a size in device pixels, as its
// own icon engine picks one: the smallest that covers its area, else the
// largest.
std::size_t picture_for(const picture_sizes& sizes, const QSize& size) {
    const qint64 wanted = qint64(size.width()) * size.height();
    for (std::size_t k = 0; k < sizes.size(); ++k)
        if (qint64(sizes[k].width()) * sizes[k].height() >= wanted) return k;
    return sizes.size() - 1;
}

class standard_icon_engine final : public QIconEngine {
public:
    standard_icon_engine(QStyle::StandardPixmap which, std::optional<Qt::LayoutDirection> direction)
        : which_(which), direction_(direction) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon_for(size).pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        if (!(scale > 1.0)) return pixmap(size, mode, state);
        const QSize logical(qRound(size.width() / scale), qRound(size.height() / scale));
        return icon_for(size).pixmap(logical, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (!direct()) return icon_for(size).actualSize(size, mode, state);
        // As the style's icon gives it: its picture, shrunk to fit.
        QSize actual = files_.sizes[picture_for(files_.sizes, size)];
        if (actual.width() > size.width() || actual.height() > size.height()) actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        if (direct())
            for (const QSize& size : files_.sizes) icon_for(size);
        return icon_for(QSize()).availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new standard_icon_engine(which_, direction_); }
    QString key() const override { return QStringLiteral("tavrin_standard_icon"); }

private:
    bool direct() {
        if (!decided_) {
            decided_ = true;
            files_ = files_of(which_, direction_.value_or(QGuiApplication::layoutDirection()) == Qt::RightToLeft);
            direct_ = files_.stem && reads_standard_pictures(drawing_style());
        }
        return direct_;
    }

    bool load(std::size_t at) {
        if (!pictures_[at].isNull()) return true;
        // Read as PNG and nothing else: a reader that may still guess asks
        // every image-format plugin first, loading them all (and the JPEG
        // library with them) for the first picture drawn. PNG is read by Qt
        // itself.
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                .arg(QLatin1String(files_.stem))
                                .arg(files_.sizes[at].width()),
                            "PNG");
        reader.setAutoDetectImageFormat(false);
        pictures_[at] = QPixmap::fromImage(reader.read());
        if (pictures_[at].isNull()) return false;
        // Made again in the order of the sizes, as the style adds them.
        icon_ = QIcon();
        for (const QPixmap& picture : pictures_)
            if (!picture.isNull()) icon_.addPixmap(picture);
        return true;
    }

    // The icon that draws this size: the style's whole icon, or the pictures
    // read so far, which include the one for this size.
    const QIcon& icon_for(const QSize& size) {
        if (direct()) {
            if (!size.isValid() || load(picture_for(files_.sizes, size))) return icon_;
            // No such file in this Qt: the style's own icon, whole.
            direct_ = false;
            icon_ = QIcon();
        }
        if (icon_.isNull()) {
            QStyleOption option;
            if (direction_) option.direction = *direction_;
            icon_ = drawing_style()->standardIcon(which_, direction_ ? &option : nullptr);
        }
        return icon_;
    }

    QStyle::StandardPixmap which_;
    // The direction of the style option it was asked for with, if any; else
    // the application's when first drawn.
    std::optional<Qt::LayoutDirection> direction_;
    bool decided_ = false;
    bool direct_ = false;
    picture_files files_;
    std::array<QPixmap, PICTURES> pictures_;
    QIcon icon_;
};

}  // namespace

bool reads_standard_pictures(const QStyle* style) {
    // With an icon theme, the style asks the theme first, by names of its own.
    return QIcon::themeName().isEmpty() && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

QIcon standard_action_icon(QStyle::StandardPixmap which, const QStyleOption* option) {
    return QIcon(
        new standard_icon_engine(which, option ? std::optional<Qt::LayoutDirection>(option->direction) : std::nullopt));
}

QIcon action_icon(const char* theme_name, QStyle::StandardPixmap fallback) {
    const QString name = QString::fromLatin1(theme_name);
    if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return standard_action_icon(fallback);
}
