// The actions' fallback icons, made when first drawn from the style's picture
// files, against the style's own icons: the same pixels at every size, mode
// and device pixel ratio a toolbar or menu asks for.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include "viewer/action_icon.h"
#include "viewer/viewer_style.h"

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
            {"toolbar extension", QStyle::SP_ToolBarHorizontalExtensionButton},
            {"vertical toolbar extension", QStyle::SP_ToolBarVerticalExtensionButton},
            // Drawn by the style otherwise: its own icon, whole.
            {"information", QStyle::SP_MessageBoxInformation},
        };
        for (const auto& [name, which] : cases) QTest::newRow(name) << which;
    }

    void same_pixels_as_the_style() {
        QFETCH(QStyle::StandardPixmap, which);
        same_icons(QApplication::style()->standardIcon(which), standard_action_icon(which));
    }

    // A toolbar asks for its extension picture with a style option, whose
    // direction chooses the picture, as the pictures of back and forward.
    void the_option_direction_chooses_the_picture() {
        QStyleOption option;
        option.direction = Qt::RightToLeft;
        for (QStyle::StandardPixmap which :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ArrowBack, QStyle::SP_ArrowForward}) {
            const QIcon expected = QApplication::style()->standardIcon(which, &option);
            QVERIFY(expected.pixmap(16).toImage() != QApplication::style()->standardIcon(which).pixmap(16).toImage());
            same_icons(expected, standard_action_icon(which, &option));
        }
        // And without an option, the application's direction when drawn.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        const QIcon expected = QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        const QIcon icon = standard_action_icon(QStyle::SP_ToolBarHorizontalExtensionButton);
        const QImage got = icon.pixmap(16, 10).toImage();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(got, expected.pixmap(16, 10).toImage());
    }

    // Every menu bar and toolbar takes its extension picture from the
    // viewer's style, which gives the pictures of the style under it; over a
    // style that draws its own, that style's (and no loop back into the
    // viewer's style).
    void the_viewer_style_gives_the_pictures_of_the_style_under_it_data() {
        QTest::addColumn<QString>("base");
        QTest::newRow("fusion") << "Fusion";
        QTest::newRow("windows") << "Windows";
    }

    void the_viewer_style_gives_the_pictures_of_the_style_under_it() {
        QFETCH(QString, base);
        // The style in use is deleted when another is set; its name brings it back.
        const QString before_name = QApplication::style()->name();
        QStyle* const under = QStyleFactory::create(base);
        QVERIFY(under != nullptr);
        QApplication::setStyle(new viewer_style(under));
        QCOMPARE(drawing_style(), under);
        QStyleOption option;
        option.direction = Qt::RightToLeft;
        for (QStyle::StandardPixmap which :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
            same_icons(under->standardIcon(which), QApplication::style()->standardIcon(which));
            same_icons(under->standardIcon(which, &option), QApplication::style()->standardIcon(which, &option));
        }
        same_icons(under->standardIcon(QStyle::SP_TrashIcon),
                   QApplication::style()->standardIcon(QStyle::SP_TrashIcon));
        QApplication::setStyle(before_name);
    }

    // A name the icon theme has is the theme's icon; without one (as here)
    // the style's picture.
    void theme_name_first() {
        const QIcon icon = action_icon("tavrin-no-such-icon", QStyle::SP_TrashIcon);
        QCOMPARE(icon.pixmap(24).toImage(),
                 QApplication::style()->standardIcon(QStyle::SP_TrashIcon).pixmap(24).toImage());
    }

private:
    static void same_icons(const QIcon& expected, const QIcon& icon) {
        // Asked for in an order that reads a large picture before a small one.
        const QSize sizes[] = {{24, 24}, {16, 16},   {8, 8},     {20, 20}, {22, 22}, {32, 32}, {48, 48},
                               {64, 64}, {128, 128}, {256, 256}, {16, 10}, {8, 5},   {10, 16}, {24, 15}};
        for (const QSize& size : sizes)
            for (qreal scale : {1.0, 2.0, 1.5})
                for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                    const QImage want = expected.pixmap(size, scale, mode).toImage();
                    const QImage got = icon.pixmap(size, scale, mode).toImage();
                    const QString at = QString("size %1x%2, scale %3, mode %4")
                                           .arg(size.width())
                                           .arg(size.height())
                                           .arg(scale)
                                           .arg(mode);
                    QVERIFY2(!want.isNull(), qPrintable(at));
                    QVERIFY2(got == want, qPrintable(at));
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
};

QTEST_MAIN(action_icon_tests)
#include "action_icon_tests.moc"
