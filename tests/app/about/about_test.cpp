/*
 * Builds a fresh about box for each check and inspects its child widgets: the texts, the icon, the
 * geometry, the ways to close it and the size under different desktop fonts. A last test compares
 * the sizes and pixels of the application and document icons. Widgets are found by type or object
 * name, so the checks rely on a single push button and a label called "appIcon".
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include "app/about/about_dlg.h"
#include "app/resources/app_icons.h"
#include "support/dialog_driving.h"
#include "views/graph/dialog_units.h"

namespace {

TEST(AboutBox, ShowsTheNameTheVersionAndACopyrightLine) {
    CAboutDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("バージョン情報 Tessilo"));

    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // A label that shows a pixmap has an empty text, so this leaves the icon out of the count.
        if (!label->text().isEmpty()) texts << label->text();
    }
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Tessilo Version 1.0"));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("The Tessilo developers")))
        << texts[1].toStdString();

    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("OK"));
    EXPECT_TRUE(buttons[0]->isDefault());
}

TEST(AboutBox, ShowsTheApplicationIconAt32Pixels) {
    CAboutDlg dialog;
    const auto* icon = dialog.findChild<QLabel*>(QStringLiteral("appIcon"));
    ASSERT_NE(icon, nullptr);
    // QImage's == fails when the formats differ, even for the same picture, so both sides are
    // converted to one format.
    const QImage shown =
        icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), QSize(32, 32));
    const QImage expected =
        QImage(QStringLiteral(":/icons/hicolor/32x32/apps/org.tessilo.Tessilo.png"))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(shown == expected)
        << "the about box shows another picture than the 32-pixel application icon";
    EXPECT_TRUE(dialog.rect().contains(icon->geometry()));
}

TEST(AboutBox, TextsStayClearOfTheButton) {
    CAboutDlg dialog;
    const QRect button = dialog.findChild<QPushButton*>()->geometry();
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_FALSE(label->geometry().intersects(button));
        EXPECT_TRUE(dialog.rect().contains(label->geometry()));
        EXPECT_GE(label->width(), label->sizeHint().width()) << "text cut";
    }
}

// QDialog turns Escape into a rejection and Return into a click on the default button, so Enter
// must end like OK.
TEST(AboutBox, ClosesWithOkEscapeOrEnter) {
    const DialogExit exits[] = {
        {"OK", ClickButton(QStringLiteral("OK")), QDialog::Accepted},
        {"Escape", PressKey(Qt::Key_Escape), QDialog::Rejected},
        {"Enter", PressKey(Qt::Key_Return), QDialog::Accepted},
    };
    for (const DialogExit& exit : exits) {
        CAboutDlg dialog;
        EXPECT_TRUE(ClosesAs(dialog, exit));
    }
}

TEST(AboutBox, TakesItsSizeFromIpaPGothicAt9PointsWhateverTheDesktopFont) {
    // Both fonts differ from 9-point IPAPGothic in family and size, so a box that followed the
    // desktop font would fail.
    for (const QFont& desktop :
         {QFont(QStringLiteral("DejaVu Sans"), 14), QFont(QStringLiteral("IPAGothic"), 7)}) {
        SCOPED_TRACE(desktop.toString().toStdString());
        // Must come before the dialog, which is then built under this font.
        const DesktopFont inUse(desktop);
        CAboutDlg dialog;
        EXPECT_TRUE(DrawnInIpaPGothicAt9Points(dialog));
        const DialogUnits units(QFont(QStringLiteral("IPAPGothic"), 9));
        // The expected sizes are dialog units, turned into pixels through the font, so no pixel
        // count is fixed here.
        EXPECT_EQ(dialog.size(), units.Size(235, 55));
        EXPECT_EQ(dialog.findChild<QPushButton*>()->geometry(), units.Rect(178, 7, 50, 16));
    }
}

TEST(AppIcons, HoldEverySizeOfTheIconTheme) {
    struct Case {
        const char* name;
        QIcon icon;
    };
    const Case cases[] = {
        {"application", TessiloAppIcon()},
        {"document", TessiloDocumentIcon()},
    };
    // Compared as a list, so the ascending order counts as well as the sizes.
    const QList<QSize> sizes{{16, 16}, {22, 22}, {24, 24},   {32, 32},
                             {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.icon.availableSizes(), sizes);
        for (const QSize& size : sizes) {
            const QImage image = c.icon.pixmap(size).toImage();
            EXPECT_EQ(image.size(), size);
            EXPECT_TRUE(image.hasAlphaChannel()) << "rounded corners need transparency";
            // Half the size picks the middle pixel, (8, 8) in the 16-pixel image.
            EXPECT_EQ(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255)
                << "opaque in the middle";
        }
    }
    // The checks for each size would also pass if both functions gave the same picture; this one
    // would not.
    const QImage app = TessiloAppIcon().pixmap(64, 64).toImage();
    const QImage document = TessiloDocumentIcon().pixmap(64, 64).toImage();
    EXPECT_NE(app, document);
}

}  // namespace
