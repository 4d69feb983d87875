#include "viewer/action_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <array>

namespace {

// The sizes in which the common style has each of the pictures below.
constexpr std::array<int, 3> PICTURE_SIZES = {16, 32, 128};

// The stem of the common style's picture files for a standard pixmap, or
// nullptr for one drawn otherwise. The style's own standardIcon reads every
// size's file at once, each through an image reader that first guesses its
// format, which for the toolbar's icons took a good part of the window's
// first paint; the same files read at the size drawn give the same pixels.
const char* picture_stem(QStyle::StandardPixmap which) {
    switch (which) {
    case QStyle::SP_FileIcon: return "file";
    case QStyle::SP_FileLinkIcon: return "filelink";
    case QStyle::SP_DialogOpenButton: return "standardbutton-open";
    case QStyle::SP_DialogSaveButton: return "standardbutton-save";
    case QStyle::SP_DialogCloseButton: return "standardbutton-close";
    case QStyle::SP_DialogHelpButton: return "standardbutton-help";
    case QStyle::SP_FileDialogNewFolder: return "newdirectory";
    case QStyle::SP_FileDialogContentsView: return "filecontents";
    case QStyle::SP_TrashIcon: return "trash";
    case QStyle::SP_ArrowUp: return "up";
    case QStyle::SP_ArrowDown: return "down";
    case QStyle::SP_ArrowLeft: return "left";
    case QStyle::SP_ArrowRight: return "right";
    case QStyle::SP_ArrowBack: return QGuiApplication::isRightToLeft() ? "right" : "left";
    case QStyle::SP_ArrowForward: return QGuiApplication::isRightToLeft() ? "left" : "right";
    default: return nullptr;
    }
}

// Which picture file the style's icon draws for a size in device pixels: the
// smallest that covers it, else the largest.
int picture_size_for(const QSize& size) {
    const qint64 wanted = qint64(size.width()) * size.height();
    for (int side : PICTURE_SIZES)
        if (qint64(side) * side >= wanted) return side;
    return PICTURE_SIZES.back();
}

class standard_icon_engine final : public QIconEngine {
public:
    explicit standard_icon_engine(QStyle::StandardPixmap which) : which_(which) {}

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
        const int side = picture_size_for(size);
        QSize actual(side, side);
        if (actual.width() > size.width() || actual.height() > size.height()) actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        for (int side : PICTURE_SIZES)
            if (direct()) icon_for(QSize(side, side));
        return icon_for(QSize()).availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new standard_icon_engine(which_); }
    QString key() const override { return QStringLiteral("tavrin_standard_icon"); }

private:
    // The style's files are read directly only where its standardIcon would
    // read them: Fusion without an icon theme (with one, the style asks the
    // theme first, by names of its own).
    bool direct() {
        if (!decided_) {
            decided_ = true;
            stem_ = picture_stem(which_);
            direct_ = stem_ && QIcon::themeName().isEmpty() &&
                      QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
        }
        return direct_;
    }

    bool load(int side) {
        const std::size_t at =
            std::size_t(std::find(PICTURE_SIZES.begin(), PICTURE_SIZES.end(), side) - PICTURE_SIZES.begin());
        if (!pictures_[at].isNull()) return true;
        // The format named, so that no reader guesses it; PNG is read by Qt
        // itself, without an image-format plugin.
        pictures_[at] = QPixmap(
            QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(QLatin1String(stem_)).arg(side),
            "PNG");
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
            if (!size.isValid() || load(picture_size_for(size))) return icon_;
            // No such file in this Qt: the style's own icon, whole.
            direct_ = false;
            icon_ = QIcon();
        }
        if (icon_.isNull()) icon_ = QApplication::style()->standardIcon(which_);
        return icon_;
    }

    QStyle::StandardPixmap which_;
    bool decided_ = false;
    bool direct_ = false;
    const char* stem_ = nullptr;
    std::array<QPixmap, PICTURE_SIZES.size()> pictures_;
    QIcon icon_;
};

}  // namespace

QIcon standard_action_icon(QStyle::StandardPixmap which) { return QIcon(new standard_icon_engine(which)); }

QIcon action_icon(const char* theme_name, QStyle::StandardPixmap fallback) {
    const QString name = QString::fromLatin1(theme_name);
    if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return standard_action_icon(fallback);
}
