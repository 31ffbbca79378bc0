// Closing a dialog the ways a user can, for the window tests: a click on one
// of its push buttons, found by its text, or a key pressed in the dialog.
#pragma once

#include <functional>

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QTest>

using DialogAction = std::function<void(QDialog&)>;

inline DialogAction ClickButton(const QString& text)
{
    return [text](QDialog& dialog) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == text) QTest::mouseClick(button, Qt::LeftButton);
        }
    };
}

inline DialogAction PressKey(Qt::Key key)
{
    return [key](QDialog& dialog) { QTest::keyClick(&dialog, key); };
}
