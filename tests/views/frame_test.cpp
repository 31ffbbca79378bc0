#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include "framework/command_ids.h"
#include "frame_fixture.h"

namespace {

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
    const TestPlane picture = ColourPlane(3, 2, {10, 20, 30, 0, 0, 0, 255, 255, 255,  //
                                                 1, 2, 3, 40, 50, 60, 7, 8, 9});
    Open(WriteBmp(dir, QStringLiteral("picture.bmp"), picture));

    EXPECT_TRUE(PaneShows(Left(), picture.data(), 3, 2));
    EXPECT_EQ(GrabPane(Left()).pixel(0, 0), qRgb(30, 20, 10));
    const TestPlane white = FilledPlane(3, 2, 255);
    EXPECT_TRUE(PaneShows(Right(), white.data(), 3, 2));
    for (CTessiloView* pane : {&Left(), &Right()}) EXPECT_EQ(pane->GetTotalSize(), QSize(3, 2));
}

TEST_F(FrameTest, ASecondLoadReplacesBothPanesAtTheNewSize) {
    Open(WriteBmp(dir, QStringLiteral("large.bmp"), Gradient(40, 30)));
    const TestPlane small = Gradient(2, 3);
    Open(WriteBmp(dir, QStringLiteral("small.bmp"), small));

    EXPECT_TRUE(PaneShows(Left(), small.data(), 2, 3));
    const TestPlane white = FilledPlane(2, 3, 255);
    EXPECT_TRUE(PaneShows(Right(), white.data(), 2, 3));
}

TEST_F(FrameTest, AnImageOfNoAreaLeavesOnlyTheWindowColour) {
    Open(WriteBmp(dir, QStringLiteral("empty.bmp"), FilledPlane(0, 0, 0)));
    EXPECT_TRUE(PaneIsEmpty(Left()));
    EXPECT_TRUE(PaneIsEmpty(Right()));
}

TEST_F(FrameTest, EitherPaneTakesADropAndLoadsTheFirstFileThatLoads) {
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    for (CTessiloView* pane : {&Right(), &Left()}) {
        SCOPED_TRACE(pane == &Right() ? "right pane" : "left pane");
        host.runs.clear();
        const TestPlane picture = Gradient(4, 3);
        const std::string text = WriteText(dir, QStringLiteral("notes.txt"), "a text file, not a picture");
        const std::string good = WriteBmp(dir, QStringLiteral("good.bmp"), picture);
        const std::string later = WriteBmp(dir, QStringLiteral("later.bmp"), Gradient(9, 9));

        EXPECT_TRUE(DropOnto(*pane, {FileUrl(text), FileUrl(good), FileUrl(later)}));

        ASSERT_EQ(host.runs.size(), 1u);
        EXPECT_EQ(host.runs[0].text, QStringLiteral("BMP File Header異常 3"));
        EXPECT_EQ(frame.windowTitle(), QString::fromStdString(good) + QStringLiteral(" - Tessilo"));
        EXPECT_TRUE(PaneShows(Left(), picture.data(), 4, 3));
        QTRY_VERIFY(frame.isActiveWindow());
    }
}

TEST_F(FrameTest, ADropOfNoLocalFileChangesNothing) {
    EXPECT_FALSE(DropOnto(Right(), {}));
    EXPECT_FALSE(DropOnto(Right(), {QUrl(QStringLiteral("https://example.org/a.bmp"))}));
    EXPECT_TRUE(host.runs.empty());
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("無題 - Tessilo"));
    EXPECT_TRUE(PaneIsEmpty(Left()));
}

TEST_F(FrameTest, TheSplitStartsAtHalfTheWidthAndTheRightColumnTakesLaterGrowth) {
    const int width = frame.width();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(Left().width(), width / 2);
    EXPECT_EQ(Left().minimumWidth(), 16);
    EXPECT_EQ(Right().minimumWidth(), 16);
    EXPECT_TRUE(frame.GetSplitter()->childrenCollapsible());

    frame.resize(frame.width() + 100, frame.height());
    QTRY_COMPARE(Right().x() + Right().width(), frame.width());
    EXPECT_EQ(Left().width(), width / 2);
}

TEST_F(FrameTest, PanesScrollUpAndDownTogetherAndSidewaysApart) {
    frame.resize(400, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    const TestPlane picture = Gradient(600, 600);
    Open(WriteBmp(dir, QStringLiteral("big.bmp"), picture));
    GrabPane(Left());
    GrabPane(Right());

    QTRY_VERIFY(Right().verticalScrollBar()->isVisible());
    EXPECT_FALSE(Left().verticalScrollBar()->isVisible());
    EXPECT_TRUE(Left().horizontalScrollBar()->isVisible());
    Right().verticalScrollBar()->setValue(40);
    EXPECT_EQ(Left().verticalScrollBar()->value(), 40);
    Left().horizontalScrollBar()->setValue(25);
    EXPECT_EQ(Right().horizontalScrollBar()->value(), 0);

    // The picture moves with its bars: the pane's top left is pixel (25, 40).
    const std::uint8_t* shifted = picture.data() + (40 * 600 + 25) * 3;
    EXPECT_EQ(GrabPane(Left()).pixel(0, 0), qRgb(shifted[2], shifted[1], shifted[0]));
}

TEST_F(FrameTest, TheStatusBarHasTheMessagePaneAndThreeLockPanes) {
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(frame.GetMessagePane()->text(), QStringLiteral("string 57345"));
    // Offscreen the lock keys cannot be read: the panes stay blank.
    for (QLabel* pane : frame.GetIndicators()) {
        EXPECT_TRUE(pane->text().isEmpty());
        EXPECT_GT(pane->minimumWidth(), 0);
    }
    frame.statusBar()->showMessage(QStringLiteral("prompt"));
    EXPECT_TRUE(frame.GetMessagePane()->isHidden());
    frame.statusBar()->clearMessage();
    EXPECT_FALSE(frame.GetMessagePane()->isHidden());
}

TEST_F(FrameTest, TheActivePaneFollowsTheFocusAndF6) {
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    EXPECT_EQ(frame.GetActiveView(), &Left());
    Right().setFocus();
    EXPECT_EQ(frame.GetActiveView(), &Right());
    EXPECT_EQ(host.GetActiveView(), static_cast<CSurfaceView*>(&Right()));
    EXPECT_TRUE(frame.OnCmdMsg(ID_NEXT_PANE, nullptr));
    EXPECT_EQ(frame.GetActiveView(), &Left());
    EXPECT_TRUE(Left().hasFocus());
}

// The last stop of the route, recording what reaches it.
class RecordingTarget : public CCmdTarget {
public:
    bool OnCmdMsg(std::int32_t id, CCmdUI* update) override {
        reached.push_back(id);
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
    EXPECT_TRUE(application.reached.empty());

    CCmdUI about(ID_APP_ABOUT);
    EXPECT_TRUE(frame.OnCmdMsg(ID_APP_ABOUT, &about));
    EXPECT_EQ(about.m_check, 1);
    EXPECT_FALSE(frame.OnCmdMsg(ID_FILE_SAVE, nullptr));
    EXPECT_EQ(application.reached, (std::vector<std::int32_t>{ID_APP_ABOUT, ID_FILE_SAVE}));
}

TEST_F(FrameTest, AnAcceleratorRunsOnlyAnEnabledCommand) {
    RecordingTarget application;
    frame.SetApplicationTarget(&application);
    frame.RunAccelerator(ID_GRAPH);  // grayed before a grey image
    EXPECT_TRUE(host.runs.empty());
    frame.RunAccelerator(ID_FILE_SAVE);  // no handler anywhere
    EXPECT_EQ(application.reached, (std::vector<std::int32_t>{ID_FILE_SAVE}));
    frame.RunAccelerator(ID_FILE_OPEN);
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0].className, QStringLiteral("QFileDialog"));
}

}  // namespace
