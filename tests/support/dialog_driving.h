// Closing a dialog the ways a user can, for the window tests: a click on one
// of its push buttons, found by its text, or a key pressed in the dialog.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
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
