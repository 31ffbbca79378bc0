/*
 * Drives the program through its menus, one command after another, and checks the popups, the
 * check marks and the panes' pixels after each. A step goes from Choose, which opens a popup and
 * triggers an item, to ExpectState, which compares the outcome with the step's row and asks Plane
 * for the pixels the right pane should show. Further tests walk the reserve popup, press the
 * accelerator keys and read the status bar prompts. Each test calls Start first, as the fixture
 * has no program or frame until then.
 */
#include <QDir>
#include <QStatusBar>
#include <QTest>
#include <array>

#include "app/resource_tables.h"
#include "app_fixture.h"
#include "framework/command_ids.h"
#include "imaging/geometry.h"

namespace {

constexpr std::array<std::int32_t, 4> kGreyItems = {ID_MONO, ID_MONO2, ID_HLS, ID_HLS2};
constexpr std::array<std::int32_t, 3> kBinaryItems = {ID_BIN_BATCH, ID_BIN_LOCAL,
                                                      ID_BIN_HYSTERESIS};
constexpr std::array<std::int32_t, 5> kShapeItems = {ID_THIN, ID_THIN2, ID_SHRINK, ID_EXPAND,
                                                     ID_DENOISE};

// Names the pixels expected in the right pane; Plane turns the name into a buffer.
enum class Shows { White, Grey, Binary, Work };

// One command and the whole state expected after it, including what the command must leave alone.
struct Step {
    const char* name;
    int popup;  // where the command is chosen
    std::int32_t command;
    bool binarizeEnabled;    // popup 2
    bool processEnabled;     // popup 3
    std::int32_t greyCheck;  // the checked grey item; 0 for none
    std::int32_t binCheck;   // the checked binarization item; 0 for none
    Shows shows;             // what the right pane shows
};

// A colour picture with light and dark parts, so that every method has
// black and white to draw.
TestPlane Picture() {
    std::vector<std::uint8_t> bgr;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The figure covers x 3 to 12 and y 3 to 8. Its levels run from 33 to 42 and those
            // around it from 209 to 220, a wide gap for any threshold to fall into.
            const bool figure = x >= 3 && x < 13 && y >= 3 && y < 9;
            const auto level = static_cast<std::uint8_t>(figure ? 30 + x : 220 - y);
            // The three channels differ in every pixel, so the picture is never grey by itself:
            // (0, 0) gets 220, 110 and 35, and (3, 3) gets 33, 16 and 222.
            bgr.insert(bgr.end(), {level, static_cast<std::uint8_t>(level / 2),
                                   static_cast<std::uint8_t>(255 - level)});
        }
    }
    return ColourPlane(16, 12, bgr);
}

class MenuChainTest : public AppTest {
   protected:
    void LoadThroughTheFileMenu(const std::string& path) {
        host.fileToChoose = QString::fromStdString(path);
        Choose(POPUP_FILE, ID_FILE_OPEN);
        // The name is offered to this one dialog only; a later one must not find it by accident.
        host.fileToChoose.reset();
    }

    // The buffers are looked up at each call, after the command has run, so one that the command
    // replaced is not compared through an old pointer.
    const std::uint8_t* Plane(Shows shows) {
        switch (shows) {
            case Shows::Grey:
                return g_pGrey;
            case Shows::Binary:
                return Document().m_pBinary;
            case Shows::Work:
                return Document().m_pWork;
            case Shows::White:
                break;
        }
        // Made afresh at the current geometry, so it follows a newly loaded picture of another
        // size.
        m_white = FilledPlane(g_geometry.width, g_geometry.height, 255);
        return m_white.data();
    }

    // Every popup state, check mark and enabling that the step leaves, and
    // the right pane's pixels.
    void ExpectState(const Step& step) {
        EXPECT_TRUE(PopupEnabled(POPUP_FILE));
        EXPECT_TRUE(PopupEnabled(POPUP_GREY));
        EXPECT_EQ(PopupEnabled(POPUP_BINARIZE), step.binarizeEnabled);
        EXPECT_EQ(PopupEnabled(POPUP_PROCESS), step.processEnabled);
        EXPECT_TRUE(PopupEnabled(POPUP_HELP));
        EXPECT_FALSE(PopupEnabled(POPUP_RESERVE));

        QMenu& grey = Open(POPUP_GREY);
        for (std::int32_t id : kGreyItems) {
            EXPECT_TRUE(Item(grey, id)->isEnabled()) << id;
            EXPECT_EQ(Item(grey, id)->isChecked(), id == step.greyCheck) << id;
        }
        // A histogram needs a grey choice, so this item is enabled as soon as one is checked, but
        // carries no mark of its own.
        EXPECT_EQ(Item(grey, ID_GRAPH)->isEnabled(), step.greyCheck != 0);
        EXPECT_FALSE(Item(grey, ID_GRAPH)->isChecked());
        // Open records a failure for a grayed popup, so the items are examined only where the step
        // expects the popup enabled.
        if (step.binarizeEnabled) {
            QMenu& binarize = Open(POPUP_BINARIZE);
            for (std::int32_t id : kBinaryItems) {
                EXPECT_TRUE(Item(binarize, id)->isEnabled()) << id;
                EXPECT_EQ(Item(binarize, id)->isChecked(), id == step.binCheck) << id;
            }
        }
        if (step.processEnabled) {
            QMenu& process = Open(POPUP_PROCESS);
            for (std::int32_t id : kShapeItems) {
                EXPECT_TRUE(Item(process, id)->isEnabled()) << id;
                EXPECT_FALSE(Item(process, id)->isChecked()) << id;
            }
        }
        EXPECT_TRUE(PaneShows(Right(), Plane(step.shows), g_geometry.width, g_geometry.height));
    }

   private:
    // A member because Plane hands out a pointer into it, which has to outlive that call.
    TestPlane m_white;
};

TEST_F(MenuChainTest, TheWholeChainRunsFromTheMenus) {
    Start();
    const TestPlane picture = Picture();
    const std::string path = WriteBmp(dir, QStringLiteral("picture.bmp"), picture);
    LoadThroughTheFileMenu(path);
    EXPECT_EQ(frame->windowTitle(), Caption(path));
    EXPECT_TRUE(PaneShows(Left(), picture.data(), picture.width, picture.height));
    // Nothing is chosen here, so popup and command are 0; ExpectState does not read them.
    ExpectState({"loaded", 0, 0, false, false, 0, 0, Shows::White});

    // Each row starts from the state the one before it left, so their order matters. A grey
    // command clears the binarization mark and grays popup 3 again, as "then Mono" does after
    // "HLS, batch". A binarization enables popup 3, and the shape commands keep both marks while
    // the pane moves on to the work plane. "hysteresis" then brings the pane back from the work
    // plane to the binary one.
    const Step steps[] = {
        {"HLS", POPUP_GREY, ID_HLS, true, false, ID_HLS, 0, Shows::Grey},
        {"HLS, batch", POPUP_BINARIZE, ID_BIN_BATCH, true, true, ID_HLS, ID_BIN_BATCH,
         Shows::Binary},
        {"then Mono", POPUP_GREY, ID_MONO, true, false, ID_MONO, 0, Shows::Grey},
        {"Mono, local", POPUP_BINARIZE, ID_BIN_LOCAL, true, true, ID_MONO, ID_BIN_LOCAL,
         Shows::Binary},
        {"thin", POPUP_PROCESS, ID_THIN, true, true, ID_MONO, ID_BIN_LOCAL, Shows::Work},
        {"thin again", POPUP_PROCESS, ID_THIN, true, true, ID_MONO, ID_BIN_LOCAL, Shows::Work},
        {"shrink", POPUP_PROCESS, ID_SHRINK, true, true, ID_MONO, ID_BIN_LOCAL, Shows::Work},
        {"expand", POPUP_PROCESS, ID_EXPAND, true, true, ID_MONO, ID_BIN_LOCAL, Shows::Work},
        {"thin to stable", POPUP_PROCESS, ID_THIN2, true, true, ID_MONO, ID_BIN_LOCAL, Shows::Work},
        {"remove noise", POPUP_PROCESS, ID_DENOISE, true, true, ID_MONO, ID_BIN_LOCAL, Shows::Work},
        {"hysteresis", POPUP_BINARIZE, ID_BIN_HYSTERESIS, true, true, ID_MONO, ID_BIN_HYSTERESIS,
         Shows::Binary},
        {"Mono2", POPUP_GREY, ID_MONO2, true, false, ID_MONO2, 0, Shows::Grey},
        {"HLS2", POPUP_GREY, ID_HLS2, true, false, ID_HLS2, 0, Shows::Grey},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Choose(step.popup, step.command);
        ExpectState(step);
        // The left pane keeps the picture throughout.
        EXPECT_TRUE(PaneShows(Left(), picture.data(), picture.width, picture.height));
    }
    EXPECT_TRUE(host.runs.size() == 1u) << "only the open dialog has run";

    Choose(POPUP_GREY, ID_GRAPH);
    // Entry 0 is the open dialog, so the histogram must be entry 1; the check is fatal because
    // that index is read next.
    ASSERT_EQ(host.runs.size(), 2u);
    EXPECT_EQ(host.runs[1].className, QStringLiteral("CTessiloGraph"));

    // Another file starts the chain again.
    const TestPlane second = FilledPlane(5, 7, 128);
    const std::string secondPath = WriteBmp(dir, QStringLiteral("second.bmp"), second);
    LoadThroughTheFileMenu(secondPath);
    EXPECT_EQ(frame->windowTitle(), Caption(secondPath));
    EXPECT_TRUE(PaneShows(Left(), second.data(), 5, 7));
    // The right pane is now held against a 5 by 7 white plane instead of the 16 by 12 one.
    ExpectState({"second load", 0, 0, false, false, 0, 0, Shows::White});
}

TEST_F(MenuChainTest, NoItemOfReserveIsEverEnabled) {
    Start();
    LoadThroughTheFileMenu(WriteBmp(dir, QStringLiteral("picture.bmp"), Picture()));
    // With a picture and a grey plane present, an item that depended on either would now be
    // enabled.
    Choose(POPUP_GREY, ID_MONO);
    // Popup and not Open, which would record a failure because this popup is grayed; UpdatePopup
    // is called directly below instead.
    QMenu& reserve = Popup(POPUP_RESERVE);
    std::vector<QMenu*> popups = {&reserve};
    // The list grows while it is walked, as submenus are appended to it. An index survives the
    // reallocation that would invalidate an iterator.
    for (std::size_t i = 0; i < popups.size(); ++i) {
        frame->UpdatePopup(*popups[i]);
        for (QAction* action : popups[i]->actions()) {
            if (action->menu() != nullptr) popups.push_back(action->menu());
            if (!action->isSeparator()) {
                EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
            }
        }
    }
    // The reserve popup and its two submenus; a smaller count would mean that some items were not
    // reached.
    EXPECT_EQ(popups.size(), 3u);
}

TEST_F(MenuChainTest, NoKeyButCtrlOReachesACommandAndNoKeyWritesAFile) {
    Start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    const TestPlane picture = Picture();
    const std::string path = WriteBmp(dir, QStringLiteral("picture.bmp"), picture);
    LoadThroughTheFileMenu(path);
    // Drops the entry of the open dialog, so whatever is recorded from here on comes from a key.
    host.runs.clear();
    const QString previous = QDir::currentPath();
    // A file written under a relative name would now land in dir, where the listing at the end
    // finds it.
    QDir::setCurrent(dir.path());

    for (const Accelerator& accelerator : Accelerators()) {
        if (accelerator.id == ID_FILE_OPEN) continue;
        QTest::keyClick(frame, accelerator.keys.key(), accelerator.keys.keyboardModifiers());
    }
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(previous);

    EXPECT_TRUE(host.runs.empty());
    EXPECT_EQ(frame->windowTitle(), Caption(path));
    EXPECT_TRUE(PaneShows(Left(), picture.data(), picture.width, picture.height));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("picture.bmp")});
}

TEST_F(MenuChainTest, HighlightedItemsShowTheirPromptAndTheIdleTextComesBack) {
    Start();
    frame->activateWindow();
    struct Case {
        int popup;
        std::int32_t id;
        const char* prompt;
    };
    const Case cases[] = {
        {POPUP_FILE, ID_FILE_OPEN, "既存のファイルを開く"},
        {POPUP_FILE, ID_APP_EXIT, "アプリケーションを終了し、ファイルの保存を指示\\終了"},
        {POPUP_HELP, ID_APP_ABOUT, "プログラム情報、バージョン、著作権を表示します。"},
    };
    for (const Case& c : cases) {
        QMenu& popup = Open(c.popup);
        QAction* item = Item(popup, c.id);
        ASSERT_NE(item, nullptr);
        // Sends the status tip that highlighting the item would, without moving the mouse or
        // opening the menu on screen.
        item->showStatusText(frame);
        EXPECT_EQ(frame->statusBar()->currentMessage(), QString::fromUtf8(c.prompt));
        emit popup.aboutToHide();
        EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
        // The idle text sits in a label of its own and not in the status bar's message, so the two
        // are checked apart.
        EXPECT_EQ(frame->GetMessagePane()->text(), QStringLiteral("レディ"));
    }
}

}  // namespace
