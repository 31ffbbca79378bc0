#include <QDir>
#include <QGuiApplication>
#include <QTest>

#include "app_fixture.h"
#include "framework/command_ids.h"

namespace {

TEST_F(AppTest, StartsUntitledWithTheProcessingPopupsGrayedAndEmptyPanes) {
    Start();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("無題 - Tessilo"));
    EXPECT_TRUE(frame->isVisible());
    const std::vector<bool> enabled = {true, false, false, false, true, false};
    for (int position = 0; position < 6; ++position) {
        EXPECT_EQ(PopupEnabled(position), enabled[position]) << "popup " << position;
    }
    for (CTessiloView* pane : {&Left(), &Right()}) {
        EXPECT_TRUE(PaneIsEmpty(*pane));
        EXPECT_EQ(pane->GetTotalSize(), QSize(100, 100));
    }
    EXPECT_EQ(frame->GetMessagePane()->text(), QStringLiteral("レディ"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Tessilo"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.tessilo.Tessilo"));
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
}

TEST_F(AppTest, AFileOnTheCommandLineIsOpenedLikeTheOpenCommandOpensOne) {
    const TestPlane picture = FilledPlane(6, 5, 77);
    const std::string path = WriteBmp(dir, QStringLiteral("start.bmp"), picture);
    // A relative name: the caption shows the full path.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Start({QStringLiteral("tessilo"), QStringLiteral("start.bmp")});
    QDir::setCurrent(previous);

    EXPECT_EQ(frame->windowTitle(), Caption(path));
    EXPECT_TRUE(PaneShows(Left(), picture.data(), 6, 5));
    const TestPlane white = FilledPlane(6, 5, 255);
    EXPECT_TRUE(PaneShows(Right(), white.data(), 6, 5));
    EXPECT_TRUE(PopupEnabled(POPUP_GREY));
    EXPECT_FALSE(PopupEnabled(POPUP_BINARIZE));
    EXPECT_TRUE(host.runs.empty());
}

TEST_F(AppTest, ARefusedFileOnTheCommandLineShowsItsMessageAndAnEmptyWindow) {
    struct Case {
        const char* name;
        QByteArray content;  // null: the file does not exist
        const char* message;  // null: none
    };
    const Case cases[] = {
        {"text file", "a text file, not a picture", "BMP File Header異常 3"},
        {"missing file", QByteArray(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.runs.clear();
        const std::string path = c.content.isNull()
                                     ? dir.filePath(QStringLiteral("missing.bmp")).toStdString()
                                     : WriteText(dir, QStringLiteral("refused.bmp"), c.content);
        Start({QStringLiteral("tessilo"), QString::fromStdString(path)});

        if (c.message == nullptr) {
            EXPECT_TRUE(host.runs.empty());
        } else {
            ASSERT_EQ(host.runs.size(), 1u);
            EXPECT_EQ(host.runs[0].text, QString::fromUtf8(c.message));
        }
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("無題 - Tessilo"));
        EXPECT_TRUE(PaneIsEmpty(Left()));
        EXPECT_TRUE(PaneIsEmpty(Right()));
        for (int position : {POPUP_GREY, POPUP_BINARIZE, POPUP_PROCESS}) {
            EXPECT_FALSE(PopupEnabled(position)) << "popup " << position;
        }
    }
}

TEST_F(AppTest, CtrlOReachesTheOpenDialog) {
    Start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0].className, QStringLiteral("QFileDialog"));
}

TEST_F(AppTest, FilesDroppedOntoTheRightPaneAreLoaded) {
    Start();
    const TestPlane picture = FilledPlane(3, 3, 40);
    const std::string path = WriteBmp(dir, QStringLiteral("dropped.bmp"), picture);
    EXPECT_TRUE(DropOnto(Right(), {FileUrl(path)}));

    EXPECT_EQ(frame->windowTitle(), Caption(path));
    EXPECT_TRUE(PaneShows(Left(), picture.data(), 3, 3));
    EXPECT_TRUE(PopupEnabled(POPUP_GREY));
}

TEST_F(AppTest, TheAboutBoxRunsFromTheHelpMenu) {
    Start();
    Choose(POPUP_HELP, ID_APP_ABOUT);
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0].className, QStringLiteral("CAboutDlg"));
}

TEST_F(AppTest, ExitClosesTheWindow) {
    Start();
    Choose(POPUP_FILE, ID_APP_EXIT);
    EXPECT_FALSE(frame->isVisible());
}

}  // namespace
