// Closing a dialog the ways a user can, for the window tests: a click on one
// of its push buttons, found by its text, or a key pressed in the dialog.
// And the font a dialog is drawn in, whatever the desktop's font.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontInfo>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <functional>

using DialogAction = std::function<void(QDialog&)>;

inline DialogAction ClickButton(const QString& text) {
    return [text](QDialog& dialog) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == text) QTest::mouseClick(button, Qt::LeftButton);
        }
    };
}

inline DialogAction PressKey(Qt::Key key) {
    return [key](QDialog& dialog) { QTest::keyClick(&dialog, key); };
}

// One way out of a dialog and the result it must leave.
struct DialogExit {
    const char* name;
    DialogAction close;
    QDialog::DialogCode result;
};

// Shows `dialog`, takes `exit` and checks that the dialog is gone with the
// expected result.
inline ::testing::AssertionResult ClosesAs(QDialog& dialog, const DialogExit& exit) {
    dialog.setResult(-1);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) {
        return ::testing::AssertionFailure() << "the dialog never appeared";
    }
    exit.close(dialog);
    if (dialog.isVisible())
        return ::testing::AssertionFailure() << exit.name << " left the dialog open";
    if (dialog.result() != exit.result) {
        return ::testing::AssertionFailure()
               << exit.name << " gave result " << dialog.result() << ", not " << exit.result;
    }
    return ::testing::AssertionSuccess();
}

// The desktop's font is `font` for the life of this object.
class DesktopFont {
   public:
    explicit DesktopFont(const QFont& font) : m_previous(QApplication::font()) {
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(m_previous); }
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

   private:
    QFont m_previous;
};

// The dialog and every control in it are drawn in the installed proportional
// IPA gothic at 9 points.
inline ::testing::AssertionResult DrawnInIpaPGothicAt9Points(const QDialog& dialog) {
    QList<const QWidget*> widgets{&dialog};
    widgets += dialog.findChildren<const QWidget*>();
    for (const QWidget* widget : widgets) {
        const QFontInfo font(widget->font());
        if (font.family() != QStringLiteral("IPAPGothic") || font.pointSize() != 9) {
            return ::testing::AssertionFailure()
                   << widget->metaObject()->className() << " \""
                   << widget->objectName().toStdString() << "\" is drawn in "
                   << font.family().toStdString() << " at " << font.pointSize() << " points";
        }
    }
    return ::testing::AssertionSuccess();
}
