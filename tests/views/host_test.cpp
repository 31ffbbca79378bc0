/*
 * Checks how the host turns calls from the application into Qt dialogs, cursor changes, menu
 * states and captions. The fixture supplies the host, frame and document that the tests use;
 * dialogs end up as entries in host.runs, which a test inspects after the call that opened them.
 * The number of entries is asserted first, since runs[0] must not be read when there are none.
 */
#include <QAction>
#include <QApplication>
#include <QFileInfo>

#include "frame_fixture.h"

namespace {

TEST_F(FrameTest, AMessageIsAWarningCaptionedTessiloWithOkOnly) {
    host.MessageBox("BMP Inf. Header異常 1");
    ASSERT_EQ(host.runs.size(), 1u);
    const ModalRun& box = host.runs[0];
    EXPECT_EQ(box.className, QStringLiteral("QMessageBox"));
    EXPECT_EQ(box.title, QStringLiteral("Tessilo"));
    EXPECT_EQ(box.text, QStringLiteral("BMP Inf. Header異常 1"));
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// Qt stacks override cursors, so two begins need two ends: after the first end a cursor is still
// set, and only the second leaves null.
TEST_F(FrameTest, TheWaitCursorStaysUntilEveryBeginHasItsEnd) {
    host.BeginWaitCursor();
    host.BeginWaitCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    host.EndWaitCursor();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    host.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FrameTest, PopupsAreEnabledAndGrayedByPosition) {
    // The list holds pointers to the live actions, so it can be taken before the calls and still
    // show their effect.
    const QList<QAction*> popups = frame.menuBar()->actions();
    host.EnableMenuPopup(2, false);
    host.EnableMenuPopup(3, false);
    host.EnableMenuPopup(3, true);
    host.EnableMenuPopup(6, false);  // no such popup: nothing
    host.DrawMenuBar();
    // Positions count from 0. Popup 2 stays gray, popup 3 is grayed and then enabled again, and
    // position 6 lies just past the six entries.
    const std::vector<bool> expected = {true, true, false, true, true, true};
    for (int position = 0; position < popups.size(); ++position) {
        EXPECT_EQ(popups[position]->isEnabled(), expected[position]) << "popup " << position;
    }
}

TEST_F(FrameTest, TheCaptionIsTheTitleThenTessilo) {
    host.SetTitle("/tmp/picture.bmp");
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("/tmp/picture.bmp - Tessilo"));
}

TEST_F(FrameTest, TheOpenDialogOffersBitmapsFirstAndStartsOnImage24) {
    document.OnFileOpen();
    ASSERT_EQ(host.runs.size(), 1u);
    const ModalRun& dialog = host.runs[0];
    EXPECT_EQ(dialog.className, QStringLiteral("QFileDialog"));
    EXPECT_EQ(dialog.nameFilters,
              (QStringList{QStringLiteral("bitmap files(*.bmp)"), QStringLiteral("全て(*.*)")}));
    EXPECT_EQ(dialog.selectedNameFilter, QStringLiteral("bitmap files(*.bmp)"));
    EXPECT_EQ(dialog.defaultSuffix, QStringLiteral("bmp"));
    ASSERT_EQ(dialog.initialSelection.size(), 1);
    // Only the file name is compared, so the folder may differ from one machine to another.
    EXPECT_EQ(QFileInfo(dialog.initialSelection[0]).fileName(), QStringLiteral("Image24.bmp"));
    // Cancelled: nothing changes.
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("無題 - Tessilo"));
    EXPECT_TRUE(PaneIsEmpty(Left()));
}

TEST_F(FrameTest, TheFileChosenInTheOpenDialogIsLoadedAndShown) {
    const TestPlane picture = FilledPlane(5, 4, 90);
    const std::string path = WriteBmp(dir, QStringLiteral("chosen.bmp"), picture);
    // Set before OnFileOpen, which runs the dialog and loads the choice within the same call.
    host.fileToChoose = QString::fromStdString(path);
    document.OnFileOpen();
    EXPECT_EQ(frame.windowTitle(), QString::fromStdString(path) + QStringLiteral(" - Tessilo"));
    EXPECT_TRUE(PaneShows(Left(), picture.data(), 5, 4));
}

TEST_F(FrameTest, TheHistogramDialogRunsThroughTheModalSeam) {
    host.RunHistogramDialog();
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0].className, QStringLiteral("CTessiloGraph"));
}

}  // namespace
