/*
 * Drives the main frame as a user would and checks what its two panes, caption, bars and command
 * route show. Each test gets a fresh FrameTest, writes its BMP files into the fixture's directory,
 * loads them with Open or by a drop, and compares grabbed panes with the source plane. Layout and
 * drops settle on the event loop, so tests wait for a state and then assert it, because a
 * WaitUntil that times out reports nothing itself. Dialogs do not block: they end up in host.runs,
 * where tests look for messages.
 */
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include "frame_fixture.h"
#include "framework/command_ids.h"

namespace {

// Blue is x, green is y and red is x + y, each modulo 256, so a shifted row or column changes the
// colours. Pixel (300, 2) holds 44, 2, 46. The pattern repeats every 256 pixels in both
// directions.
TestPlane Gradient(std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> bgr;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            bgr.insert(bgr.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                   static_cast<std::uint8_t>(x + y)});
        }
    }
    return ColourPlane(width, height, bgr);
}

TEST_F(FrameTest, BothPanesShowOnlyTheWindowColourOverA100x100AreaUntilALoad) {
    for (CTessiloView* pane : {&Left(), &Right()}) {
        EXPECT_TRUE(PaneIsEmpty(*pane));
        EXPECT_EQ(pane->GetTotalSize(), QSize(100, 100));
    }
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("無題 - Tessilo"));
}

TEST_F(FrameTest, ALoadShowsThePictureLeftAndWhiteRightAtItsSize) {
    const TestPlane picture = ColourPlane(3, 2,
                                          {10, 20, 30, 0, 0, 0, 255, 255, 255,  //
                                           1, 2, 3, 40, 50, 60, 7, 8, 9});
    Open(WriteBmp(dir, QStringLiteral("picture.bmp"), picture));

    EXPECT_TRUE(PaneShows(Left(), picture.data(), 3, 2));
    // Checked against literal values too: the first triple is blue 10, green 20, red 30, so a swap
    // of channels shared by the pane and the comparison helper would still show.
    EXPECT_EQ(GrabPane(Left()).pixel(0, 0), qRgb(30, 20, 10));
    const TestPlane white = FilledPlane(3, 2, 255);
    EXPECT_TRUE(PaneShows(Right(), white.data(), 3, 2));
    for (CTessiloView* pane : {&Left(), &Right()}) EXPECT_EQ(pane->GetTotalSize(), QSize(3, 2));
}

TEST_F(FrameTest, ASecondLoadReplacesBothPanesAtTheNewSize) {
    // The first picture is larger both ways, so anything left of it would show where the window
    // colour belongs.
    Open(WriteBmp(dir, QStringLiteral("large.bmp"), Gradient(40, 30)));
    const TestPlane small = Gradient(2, 3);
    Open(WriteBmp(dir, QStringLiteral("small.bmp"), small));

    EXPECT_TRUE(PaneShows(Left(), small.data(), 2, 3));
    const TestPlane white = FilledPlane(2, 3, 255);
    EXPECT_TRUE(PaneShows(Right(), white.data(), 2, 3));
}

TEST_F(FrameTest, AnImageOfNoAreaLeavesOnlyTheWindowColour) {
    // Open asserts that the load returns 1, so a 0 x 0 picture has to count as loaded and not as
    // refused.
    Open(WriteBmp(dir, QStringLiteral("empty.bmp"), FilledPlane(0, 0, 0)));
    EXPECT_TRUE(PaneIsEmpty(Left()));
    EXPECT_TRUE(PaneIsEmpty(Right()));
}

TEST_F(FrameTest, EitherPaneTakesADropThenLoadsTheFirstFileThatLoads) {
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    for (CTessiloView* pane : {&Right(), &Left()}) {
        SCOPED_TRACE(pane == &Right() ? "right pane" : "left pane");
        // Each pass expects exactly one message box, so the record of the pass before must go.
        host.runs.clear();
        const TestPlane picture = Gradient(4, 3);
        const std::string text =
            WriteText(dir, QStringLiteral("notes.txt"), "a text file, not a picture");
        // Named for the pane, so that the caption shows which drop it names.
        const QString side = pane == &Right() ? QStringLiteral("right") : QStringLiteral("left");
        const std::string good = WriteBmp(dir, side + QStringLiteral("-good.bmp"), picture);
        const std::string later =
            WriteBmp(dir, side + QStringLiteral("-later.bmp"), Gradient(9, 9));

        const QString before = frame.windowTitle();
        // The list holds a file that is refused, one that loads and another that could load. One
        // message and the second file's name in the caption show that the refusal did not end the
        // search and that the third file was not the one taken.
        EXPECT_TRUE(DropOnto(*pane, {FileUrl(text), FileUrl(good), FileUrl(later)}));
        // The drop has returned before a file is read: the drag source is
        // free before the refusal's message box runs.
        EXPECT_TRUE(host.runs.empty());
        EXPECT_EQ(frame.windowTitle(), before);

        const QString caption = QString::fromStdString(good) + QStringLiteral(" - Tessilo");
        WaitUntil([&] { return frame.windowTitle() == caption; });
        EXPECT_EQ(frame.windowTitle(), caption);
        ASSERT_EQ(host.runs.size(), 1u);
        EXPECT_EQ(host.runs[0].text, QStringLiteral("BMP File Header異常 3"));
        EXPECT_TRUE(PaneShows(Left(), picture.data(), 4, 3));
        EXPECT_TRUE(WaitUntil([&] { return frame.isActiveWindow(); }));
    }
}

TEST_F(FrameTest, ADropOfNoLocalFileChangesNothing) {
    EXPECT_FALSE(DropOnto(Right(), {}));
    EXPECT_FALSE(DropOnto(Right(), {QUrl(QStringLiteral("https://example.org/a.bmp"))}));
    // Loading after a drop is deferred, so the event loop gets a turn here; otherwise the checks
    // below could pass before a wrongly queued load had run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(host.runs.empty());
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("無題 - Tessilo"));
    EXPECT_TRUE(PaneIsEmpty(Left()));
}

TEST_F(FrameTest, TheSplitStartsAtHalfTheWidthAndTheRightColumnTakesLaterGrowth) {
    // Taken before the frame is shown, as the split is expected at half of this width even after
    // the frame has grown.
    const int width = frame.width();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(Left().width(), width / 2);
    EXPECT_EQ(Left().minimumWidth(), 16);
    EXPECT_EQ(Right().minimumWidth(), 16);
    EXPECT_TRUE(frame.GetSplitter()->childrenCollapsible());

    frame.resize(frame.width() + 100, frame.height());
    WaitUntil([&] { return Right().x() + Right().width() == frame.width(); });
    EXPECT_EQ(Right().x() + Right().width(), frame.width());
    EXPECT_EQ(Left().width(), width / 2);
}

// The vertical scroll bars the frame shows.
std::vector<QScrollBar*> ShownVerticalBars(CMainFrame& frame) {
    std::vector<QScrollBar*> bars;
    for (QScrollBar* bar : frame.findChildren<QScrollBar*>()) {
        // isVisible is false while an ancestor is hidden, so bars in a frame not yet shown are
        // left out.
        if (bar->orientation() == Qt::Vertical && bar->isVisible()) bars.push_back(bar);
    }
    return bars;
}

// How wide the part of `pane` in view is: 0 for a pane in a hidden column.
int ShownWidth(const QWidget& pane) { return pane.visibleRegion().boundingRect().width(); }

// Drags the split bar with the mouse until its left edge is at `x` in the
// splitter.
void DragSplitBar(QSplitter& splitter, int x) {
    // Handle 1 lies between the first and second column; QSplitter keeps handle 0 hidden.
    QSplitterHandle* bar = splitter.handle(1);
    const QPoint grip(bar->width() / 2, bar->height() / 2);
    // The target is in the bar's own coordinates, worked out before the bar moves. The grip is
    // added because the mouse holds the bar at its middle: with the bar at 300, 6 pixels wide, and
    // `x` 150, the mouse goes to -150 + 3 = -147 and the left edge lands on 150.
    const QPoint target = bar->mapFrom(&splitter, QPoint(x, 0)) + QPoint(grip.x(), grip.y());
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(bar, target);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, target);
}

TEST_F(FrameTest, PanesScrollUpAndDownTogetherAndSidewaysApart) {
    frame.resize(400, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    const TestPlane picture = Gradient(600, 600);
    Open(WriteBmp(dir, QStringLiteral("big.bmp"), picture));
    // The images are dropped; grabbing makes both panes paint at the new size before the scroll
    // bars are examined.
    GrabPane(Left());
    GrabPane(Right());

    WaitUntil([&] {
        return ShownVerticalBars(frame).size() == 1 && Left().horizontalScrollBar()->isVisible() &&
               Right().horizontalScrollBar()->isVisible();
    });
    ASSERT_EQ(ShownVerticalBars(frame).size(), 1u);
    QScrollBar* row = ShownVerticalBars(frame).front();
    EXPECT_TRUE(Left().horizontalScrollBar()->isVisible());
    EXPECT_TRUE(Right().horizontalScrollBar()->isVisible());
    row->setValue(40);
    EXPECT_EQ(Left().verticalScrollBar()->value(), 40);
    EXPECT_EQ(Right().verticalScrollBar()->value(), 40);
    Left().horizontalScrollBar()->setValue(25);
    EXPECT_EQ(Right().horizontalScrollBar()->value(), 0);

    // The picture moves with its bars: the pane's top left is pixel (25, 40).
    const std::uint8_t* shifted = picture.data() + (40 * 600 + 25) * 3;
    // Gradient gives pixel (25, 40) blue 25, green 40 and red 65; it starts at byte (40 * 600 +
    // 25) * 3 = 72075.
    EXPECT_EQ(GrabPane(Left()).pixel(0, 0), qRgb(shifted[2], shifted[1], shifted[0]));
}

TEST_F(FrameTest, AScrollBarPageIsATenthOfThePictureAndALineAHundredth) {
    frame.resize(400, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // Before a load the scroll area is 100 x 100.
    for (CTessiloView* pane : {&Left(), &Right()}) {
        EXPECT_EQ(pane->horizontalScrollBar()->pageStep(), 10);
        EXPECT_EQ(pane->horizontalScrollBar()->singleStep(), 1);
    }

    Open(WriteBmp(dir, QStringLiteral("tall.bmp"), Gradient(600, 900)));
    GrabPane(Left());
    GrabPane(Right());
    for (CTessiloView* pane : {&Left(), &Right()}) {
        // The width of 600 gives a page of 60 and a line of 6; the height of 900 gives 90 and 9
        // for the shared vertical bar below.
        EXPECT_EQ(pane->horizontalScrollBar()->pageStep(), 60);
        EXPECT_EQ(pane->horizontalScrollBar()->singleStep(), 6);
    }
    WaitUntil([&] { return ShownVerticalBars(frame).size() == 1; });
    ASSERT_EQ(ShownVerticalBars(frame).size(), 1u);
    QScrollBar* row = ShownVerticalBars(frame).front();
    EXPECT_EQ(row->pageStep(), 90);
    EXPECT_EQ(row->singleStep(), 9);

    // PageDown and a click in the empty track move a tenth of the picture,
    // not a whole pane.
    QTest::keyClick(&Left(), Qt::Key_PageDown);
    EXPECT_EQ(row->value(), 90);
    EXPECT_EQ(Right().verticalScrollBar()->value(), 90);
    // The second page goes through the shared bar and adds to the first: 90 + 90 = 180, seen from
    // the left pane.
    row->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Left().verticalScrollBar()->value(), 180);
    Right().horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Right().horizontalScrollBar()->value(), 60);
    Right().horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Right().horizontalScrollBar()->value(), 66);
}

TEST_F(FrameTest, OneVerticalBarReachesEveryRowOfBothPanesWhicheverColumnsShow) {
    frame.resize(700, 400);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    const std::int32_t height = 800;
    Open(WriteBmp(dir, QStringLiteral("tall.bmp"), Gradient(400, height)));
    QSplitter& splitter = *frame.GetSplitter();

    struct Case {
        const char* name;
        // Where the bar's left edge is dragged to, in splitter coordinates; 0 and the full width
        // push a column shut.
        int splitAt;
        bool leftShown;
        bool rightShown;
    };
    const Case cases[] = {
        // The left pane alone has a horizontal bar, so it shows fewer rows.
        {"narrow left column", 150, true, true},
        {"right column dragged shut", splitter.width(), true, false},
        {"left column dragged shut", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one frame, so each drag starts from where the case before left the bar.
        DragSplitBar(splitter, c.splitAt);
        GrabPane(Left());
        GrabPane(Right());
        WaitUntil([&] {
            return (ShownWidth(Left()) > 0) == c.leftShown &&
                   (ShownWidth(Right()) > 0) == c.rightShown &&
                   Left().horizontalScrollBar()->isVisible() == c.leftShown &&
                   ShownVerticalBars(frame).size() == 1;
        });
        ASSERT_EQ(ShownWidth(Left()) > 0, c.leftShown);
        ASSERT_EQ(ShownWidth(Right()) > 0, c.rightShown);
        // At 150 pixels the left column is narrower than the 400-pixel picture and needs a
        // horizontal bar, while the right one has room for the whole width.
        if (c.leftShown && c.rightShown) {
            EXPECT_TRUE(Left().horizontalScrollBar()->isVisible());
            EXPECT_FALSE(Right().horizontalScrollBar()->isVisible());
        }

        ASSERT_EQ(ShownVerticalBars(frame).size(), 1u);
        QScrollBar* row = ShownVerticalBars(frame).front();
        row->setValue(row->maximum());
        for (CTessiloView* pane : {&Left(), &Right()}) {
            if (ShownWidth(*pane) == 0) continue;
            SCOPED_TRACE(pane == &Left() ? "left pane" : "right pane");
            EXPECT_EQ(pane->verticalScrollBar()->value(), row->value());
            // The bar's value is the first row in view, so adding the viewport's height gives the
            // row just past the last one in view. A viewport 350 rows high must therefore scroll
            // to at least 450. The shared maximum has to suit the pane with the fewest rows in
            // view.
            EXPECT_GE(row->value() + pane->viewport()->height(), height)
                << "the last rows of the picture are out of reach";
        }
        // Both panes must follow back to the top, including one whose column is hidden.
        row->setValue(0);
        EXPECT_EQ(Left().verticalScrollBar()->value(), 0);
        EXPECT_EQ(Right().verticalScrollBar()->value(), 0);
    }
}

TEST_F(FrameTest, AWindowTooNarrowForBothColumnsHidesTheRightOneAndGivesItsRoomToTheLeft) {
    frame.resize(800, 400);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QSplitter& splitter = *frame.GetSplitter();
    const int left = 400;
    DragSplitBar(splitter, left);
    WaitUntil([&] { return Left().width() == left; });
    ASSERT_EQ(Left().width(), left);
    const int bar = splitter.handleWidth();

    // Resizes the frame until the splitter is `width` pixels wide.
    const auto narrowTo = [&](int width) {
        // Keeps whatever width the frame has beyond the splitter: if the frame is 4 pixels wider,
        // a splitter of 416 needs a frame of 420. The ASSERT_EQ below returns from this lambda
        // only, so the caller's checks still run after a failure.
        frame.resize(frame.width() - splitter.width() + width, frame.height());
        WaitUntil([&] { return splitter.width() == width; });
        ASSERT_EQ(splitter.width(), width);
    };
    // Leaves the right column exactly its minimum width of 16, the narrowest at which it still
    // shows.
    narrowTo(left + bar + 16);
    EXPECT_EQ(Left().width(), left);
    EXPECT_EQ(ShownWidth(Right()), 16);

    // One pixel less leaves 15, under the minimum, so the column disappears and the left one takes
    // those 15 pixels. The bar keeps its own width.
    narrowTo(left + bar + 15);
    EXPECT_EQ(ShownWidth(Right()), 0);
    EXPECT_EQ(Left().width(), left + 15);

    // Now the splitter is narrower than the left column's own width, so the left pane shrinks to
    // 350 minus the bar.
    narrowTo(left - 50);
    EXPECT_EQ(ShownWidth(Right()), 0);
    EXPECT_EQ(Left().width(), left - 50 - bar);

    // Room for both again: the left column is back at its width.
    narrowTo(left + bar + 60);
    // The width set by the drag returns, not the last squeezed one, and the right column gets the
    // remaining 60.
    EXPECT_EQ(Left().width(), left);
    EXPECT_EQ(Right().width(), 60);
    EXPECT_EQ(ShownWidth(Right()), 60);
}

TEST_F(FrameTest, AfterTheMemoryRunsOutTheCaptionIsUntitledAsAtStartUp) {
    const std::string previous = WriteBmp(dir, QStringLiteral("previous.bmp"), Gradient(4, 4));
    Open(previous);
    ASSERT_EQ(frame.windowTitle(), QString::fromStdString(previous) + QStringLiteral(" - Tessilo"));
    // Counted from the allocations made so far, so the first load does not use up the failure and
    // it falls within the next one.
    allocator.failAt = allocator.allocations + 2;

    // Open would assert a result of 1, so the load is called directly. ShowLoadedImage is not
    // called either, which means the caption and panes must be reset by the failed load itself.
    EXPECT_EQ(document.LoadBmpFile(WriteBmp(dir, QStringLiteral("next.bmp"), Gradient(6, 2))), 0);

    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0].text, QStringLiteral("空きメモリ不足"));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("無題 - Tessilo"));
    EXPECT_TRUE(PaneIsEmpty(Left()));
    EXPECT_TRUE(PaneIsEmpty(Right()));
}

TEST_F(FrameTest, TheStatusBarHasTheMessagePaneAndThreeLockPanes) {
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The fixture's string table answers with the number it was asked for, so this text shows
    // which string the pane requested.
    EXPECT_EQ(frame.GetMessagePane()->text(), QStringLiteral("string 57345"));
    // Offscreen the lock keys cannot be read: the panes stay blank.
    for (QLabel* pane : frame.GetIndicators()) {
        EXPECT_TRUE(pane->text().isEmpty());
        EXPECT_GT(pane->minimumWidth(), 0);
    }
    // A temporary message takes the place of the message pane, which must come back once the
    // message is cleared.
    frame.statusBar()->showMessage(QStringLiteral("prompt"));
    EXPECT_TRUE(frame.GetMessagePane()->isHidden());
    frame.statusBar()->clearMessage();
    EXPECT_FALSE(frame.GetMessagePane()->isHidden());
}

TEST_F(FrameTest, TheActivePaneFollowsTheFocusAndF6) {
    frame.show();
    // Waits for activation and not just exposure, because keyboard focus is only held in the
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    EXPECT_EQ(frame.GetActiveView(), &Left());
    Right().setFocus();
    EXPECT_EQ(frame.GetActiveView(), &Right());
    EXPECT_EQ(host.GetActiveView(), static_cast<CSurfaceView*>(&Right()));
    // Next from the right pane wraps round to the left one, and the focus has to move along with
    // the active view.
    EXPECT_TRUE(frame.OnCmdMsg(ID_NEXT_PANE, nullptr));
    EXPECT_EQ(frame.GetActiveView(), &Left());
    EXPECT_TRUE(Left().hasFocus());
}

// The last stop of the route, recording what reaches it.
class RecordingTarget : public CCmdTarget {
   public:
    bool OnCmdMsg(std::int32_t id, CCmdUI* update) override {
        // Recorded before the decision below, so ids this target does not handle are listed as
        // well.
        reached.push_back(id);
        // Leaves a mark by which a test can tell that its own CCmdUI came this far.
        if (update != nullptr) update->SetCheck(1);
        return id == handledId;
    }
    std::int32_t handledId = 0;
    std::vector<std::int32_t> reached;
};

TEST_F(FrameTest, CommandsGoToTheDocumentThenTheFrameThenTheApplication) {
    RecordingTarget application;
    application.handledId = ID_APP_ABOUT;
    frame.SetApplicationTarget(&application);

    CCmdUI open(ID_FILE_OPEN);
    EXPECT_TRUE(frame.OnCmdMsg(ID_FILE_OPEN, &open));
    CCmdUI graph(ID_GRAPH);
    EXPECT_TRUE(frame.OnCmdMsg(ID_GRAPH, &graph));
    EXPECT_FALSE(graph.m_enabled);  // no grey image yet
    CCmdUI pane(ID_PREV_PANE);
    EXPECT_TRUE(frame.OnCmdMsg(ID_PREV_PANE, &pane));
    // The document or the frame handled all three commands above, so none may have been passed on.
    EXPECT_TRUE(application.reached.empty());

    CCmdUI about(ID_APP_ABOUT);
    EXPECT_TRUE(frame.OnCmdMsg(ID_APP_ABOUT, &about));
    // Only RecordingTarget's SetCheck accounts for this value, so the caller's object travelled
    // the whole route.
    EXPECT_EQ(about.m_check, 1);
    // Nobody handles this id: the result is false, yet the application must still have been asked,
    // after the earlier stops.
    EXPECT_FALSE(frame.OnCmdMsg(ID_FILE_SAVE, nullptr));
    EXPECT_EQ(application.reached, (std::vector<std::int32_t>{ID_APP_ABOUT, ID_FILE_SAVE}));
}

TEST_F(FrameTest, AnAcceleratorRunsOnlyAnEnabledCommand) {
    RecordingTarget application;
    frame.SetApplicationTarget(&application);
    frame.RunAccelerator(ID_GRAPH);  // grayed before a grey image
    EXPECT_TRUE(host.runs.empty());
    frame.RunAccelerator(ID_FILE_SAVE);  // no handler anywhere
    // ID_GRAPH is absent because it was settled before the application. ID_FILE_SAVE appears once:
    // handledId is still 0, so the target declined it, and no second pass followed.
    EXPECT_EQ(application.reached, (std::vector<std::int32_t>{ID_FILE_SAVE}));
    frame.RunAccelerator(ID_FILE_OPEN);
    ASSERT_EQ(host.runs.size(), 1u);
    // fileToChoose is unset, so the dialog is recorded and cancelled and no load follows.
    EXPECT_EQ(host.runs[0].className, QStringLiteral("QFileDialog"));
}

}  // namespace
