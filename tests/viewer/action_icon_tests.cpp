// The actions' fallback icons, made when first drawn from the style's picture
// files, against the style's own icons: the same pixels at every size, mode
// and device pixel ratio a toolbar or menu asks for.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTest>

#include "viewer/action_icon.h"

Q_DECLARE_METATYPE(QStyle::StandardPixmap)

class action_icon_tests : public QObject {
    Q_OBJECT

private slots:
    void same_pixels_as_the_style_data() {
        QTest::addColumn<QStyle::StandardPixmap>("which");
        const std::pair<const char*, QStyle::StandardPixmap> cases[] = {
            {"file", QStyle::SP_FileIcon},
            {"file link", QStyle::SP_FileLinkIcon},
            {"open", QStyle::SP_DialogOpenButton},
            {"save", QStyle::SP_DialogSaveButton},
            {"close", QStyle::SP_DialogCloseButton},
            {"help", QStyle::SP_DialogHelpButton},
            {"new folder", QStyle::SP_FileDialogNewFolder},
            {"contents view", QStyle::SP_FileDialogContentsView},
            {"trash", QStyle::SP_TrashIcon},
            {"up", QStyle::SP_ArrowUp},
            {"down", QStyle::SP_ArrowDown},
            {"back", QStyle::SP_ArrowBack},
            {"forward", QStyle::SP_ArrowForward},
            // Drawn by the style otherwise: its own icon, whole.
            {"information", QStyle::SP_MessageBoxInformation},
        };
        for (const auto& [name, which] : cases) QTest::newRow(name) << which;
    }

    void same_pixels_as_the_style() {
        QFETCH(QStyle::StandardPixmap, which);
        const QIcon expected = QApplication::style()->standardIcon(which);
        // Asked for in an order that reads a large picture before a small one.
        const QIcon icon = standard_action_icon(which);
        for (int side : {24, 16, 8, 20, 22, 32, 48, 64, 128, 256})
            for (qreal scale : {1.0, 2.0, 1.5})
                for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                    const QSize size(side, side);
                    const QImage want = expected.pixmap(size, scale, mode).toImage();
                    const QImage got = icon.pixmap(size, scale, mode).toImage();
                    QVERIFY2(!want.isNull(), qPrintable(QString("size %1").arg(side)));
                    QVERIFY2(got == want,
                             qPrintable(QString("size %1, scale %2, mode %3").arg(side).arg(scale).arg(mode)));
                }
        for (const QSize& size : {QSize(24, 24), QSize(16, 16), QSize(24, 16), QSize(200, 200), QSize(10, 40)})
            QCOMPARE(icon.actualSize(size), expected.actualSize(size));
        QCOMPARE(icon.availableSizes(), expected.availableSizes());

        // Painted straight into an image, as a view paints a decoration.
        QImage want(40, 30, QImage::Format_ARGB32_Premultiplied);
        want.fill(Qt::transparent);
        QImage got = want;
        {
            QPainter painter(&want);
            expected.paint(&painter, QRect(3, 2, 24, 24), Qt::AlignCenter, QIcon::Disabled);
        }
        {
            QPainter painter(&got);
            icon.paint(&painter, QRect(3, 2, 24, 24), Qt::AlignCenter, QIcon::Disabled);
        }
        QCOMPARE(got, want);
    }

    // A name the icon theme has is the theme's icon; without one (as here)
    // the style's picture.
    void theme_name_first() {
        const QIcon icon = action_icon("tavrin-no-such-icon", QStyle::SP_TrashIcon);
        QCOMPARE(icon.pixmap(24).toImage(),
                 QApplication::style()->standardIcon(QStyle::SP_TrashIcon).pixmap(24).toImage());
    }
};

QTEST_MAIN(action_icon_tests)
#include "action_icon_tests.moc"
