/*
 * Starts the application in different ways and checks what the user would then see: the caption,
 * both panes, the enabled popups and the dialogs that ran. Each test calls Start(), with or
 * without arguments, before it touches frame or the panes. Dialogs and message boxes are read from
 * host.runs, which stays empty when none ran. The later tests reach commands by shortcut, drop and
 * menu.
 */
#include <sys/stat.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "app_fixture.h"
#include "framework/command_ids.h"

namespace {

TEST_F(AppTest, StartsUntitledWithTheProcessingPopupsGrayedAndEmptyPanes) {
    Start();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("無題 - Tessilo"));
    EXPECT_TRUE(frame->isVisible());
    // By position in the menu bar: file and help are usable, the three processing popups and the
    // last one are not.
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
    // Has to come before Start(), so that the relative name resolves to the picture. It is put
    // back before the checks because the working directory belongs to the whole process.
    QDir::setCurrent(dir.path());
    Start({QStringLiteral("tessilo"), QStringLiteral("start.bmp")});
    QDir::setCurrent(previous);

    EXPECT_EQ(frame->windowTitle(), Caption(path));
    EXPECT_TRUE(PaneShows(Left(), picture.data(), 6, 5));
    const TestPlane white = FilledPlane(6, 5, 255);
    EXPECT_TRUE(PaneShows(Right(), white.data(), 6, 5));
    // Loading makes the grey methods available but not yet the binarizations.
    EXPECT_TRUE(PopupEnabled(POPUP_GREY));
    EXPECT_FALSE(PopupEnabled(POPUP_BINARIZE));
    EXPECT_TRUE(host.runs.empty());
}

TEST_F(AppTest, ARefusedFileOnTheCommandLineLeavesAnEmptyWindow) {
    const std::string folder = dir.filePath(QStringLiteral("folder")).toStdString();
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string missing = dir.filePath(QStringLiteral("missing.bmp")).toStdString();
    struct Case {
        const char* name;
        std::string path;
        const char* message;  // null: none
        std::string error;    // the line on standard error; empty: none
    };
    const Case cases[] = {
        {"refused by the loader",
         WriteText(dir, QStringLiteral("refused.bmp"), "a text file, not a picture"),
         "BMP File Header異常 3", ""},
        // As for any file that cannot be opened, no message box.
        {"missing file", missing, nullptr,
         "tessilo: cannot open " + missing + ": " + std::strerror(ENOENT) + "\n"},
        {"directory", folder, nullptr, "tessilo: cannot open " + folder + ": not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the runs of the case before have to go, or the count of
        // 1 below would be off.
        host.runs.clear();
        // Made anew for each case and before Start(), so that it holds what this start alone
        // writes.
        const CerrCapture errors;
        Start({QStringLiteral("tessilo"), QString::fromStdString(c.path)});

        // A file refused by the loader is reported in a message box and leaves standard error
        // empty; for a missing file or a directory it is the reverse.
        EXPECT_EQ(errors.Text(), c.error);
        if (c.message == nullptr) {
            EXPECT_TRUE(host.runs.empty());
        } else {
            ASSERT_EQ(host.runs.size(), 1u);
            EXPECT_EQ(host.runs[0].text, QString::fromUtf8(c.message));
        }
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("無題 - Tessilo"));
        EXPECT_TRUE(PaneIsEmpty(Left()));
        EXPECT_TRUE(PaneIsEmpty(Right()));
        for (int position : {POPUP_GREY, POPUP_BINARIZE, POPUP_PROCESS}) {
            EXPECT_FALSE(PopupEnabled(position)) << "popup " << position;
        }
    }
}

TEST_F(AppTest, QtsOwnDialogsSpeakJapaneseWhateverTheLocale) {
    const QLocale previous;
    // English is the default only while the application starts, so Japanese texts afterwards
    // cannot come from the locale. The earlier default is put back at once for the other tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Start();
    QLocale::setDefault(previous);

    // The open dialog as Qt draws it where the desktop offers none.
    QFileDialog dialog(frame);
    // A native dialog would offer no child widgets in which to find the labels.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const auto labelText = [&](const char* name) {
        const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        // A label that is not found, for instance because Qt names it differently, shows up as a
        // mismatch and not as a null access.
        return label == nullptr ? QStringLiteral("(none)") : label->text();
    };
    EXPECT_EQ(labelText("lookInLabel"), QStringLiteral("アドレス:"));
    EXPECT_EQ(labelText("fileNameLabel"), QStringLiteral("ファイル名(&N):"));
    EXPECT_EQ(labelText("fileTypeLabel"), QStringLiteral("ファイルの種類:"));
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    // Qt looks translations up by the source text, so this has to match its own string to the
    // character. Without a translation the English text comes back and the check fails.
    const char* const notFound =
        "%1\nFile not found.\nPlease verify the correct file name was given.";
    EXPECT_TRUE(QCoreApplication::translate("QFileDialog", notFound)
                    .contains(QStringLiteral("ファイルが見つかりません")));
}

TEST_F(AppTest, CtrlOReachesTheOpenDialog) {
    Start();
    // Qt triggers a window's shortcut only while that window is active, so the key press could be
    // lost without the wait.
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

    // The picture may appear after the drop has returned, so the test waits for the caption. The
    // check that follows repeats the comparison, to show both captions when it fails.
    WaitUntil([&] { return frame->windowTitle() == Caption(path); });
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
