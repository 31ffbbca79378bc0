// Window-test helpers: a Qt host whose modal seam records each dialog
// instead of running it, BMP fixtures written into a temporary directory, and
// comparisons of what a pane shows with a plane.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/plane_text.h"
#include "views/qt_host.h"

class CTessiloView;

// QStrings print as text in the tests' failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Lets the event loop run until `condition` holds, for at most five seconds;
// whether it came to hold. Check the state itself afterwards: QTRY_COMPARE
// and its kind report to QTestLib, so under GoogleTest a timeout would only
// return from the test, unseen.
bool WaitUntil(const std::function<bool()>& condition);

// What a dialog looked like when it was run.
struct ModalRun {
    QString className;  // of the dialog, e.g. "QMessageBox", "CTessiloGraph"
    QString title;
    // Message boxes.
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Open-file dialogs.
    QStringList nameFilters;
    QString selectedNameFilter;
    QString defaultSuffix;
    QStringList initialSelection;
};

class FakeQtHost : public CQtHost {
   public:
    // The open-file dialog's answer: a path confirms it, nothing cancels it.
    std::optional<QString> fileToChoose;
    std::vector<ModalRun> runs;

    int RunModal(QDialog& dialog) override;
};

// A BMP of `plane` written into `dir`; its full path.
std::string WriteBmp(const QTemporaryDir& dir, const QString& name, const TestPlane& plane);
// A file of `text` written into `dir`; its full path.
std::string WriteText(const QTemporaryDir& dir, const QString& name, const QByteArray& text);

// A window colour no picture of the tests uses, so that the part of a pane
// outside its surface cannot pass for white.
inline const QColor kTestWindowColour(201, 202, 203);

// Drags `urls` over the pane's viewport and drops them there, as a file
// manager does; whether the pane accepted both the drag and the drop. What
// the pane does with the files may come later, on the event loop.
bool DropOnto(CTessiloView& pane, const QList<QUrl>& urls);
QUrl FileUrl(const std::string& path);

// The pane's viewport, as it paints.
QImage GrabPane(CTessiloView& view);

// The pane shows `plane` (width x height pixels, three bytes each) at its
// top left and the window colour everywhere else; names the first pixel that
// differs.
::testing::AssertionResult PaneShows(CTessiloView& view, const std::uint8_t* plane,
                                     std::int32_t width, std::int32_t height);
// The pane shows the window colour only.
::testing::AssertionResult PaneIsEmpty(CTessiloView& view);
