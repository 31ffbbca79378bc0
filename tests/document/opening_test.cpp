/*
 * Covers the two ways a picture gets into the program: the open command with its dialog, and files
 * dropped on it. Both load a file first and show it only if that succeeds, so a cancelled,
 * unreadable or refused file leaves title, menus, surfaces and views untouched. The recording host
 * supplies the dialog's answers in advance and counts what the document asks of it, which lets the
 * tests check for missing as well as surplus calls.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "document/document_fixture.h"
#include "framework/command_ids.h"
#include "imaging/geometry.h"

namespace {

TEST_F(DocumentTest, OpenCommandAsksForABitmapAndShowsIt) {
    const TestPlane picture = DistinctPicture(5, 3);
    const std::string path = dir.Write("picture.bmp", BottomUpBmp(picture));
    // The answer must be queued before the command runs, since OnFileOpen asks for it during the
    // call.
    host.openDialogAnswers.push_back(path);

    doc.OnFileOpen();

    ASSERT_EQ(host.openDialogRuns.size(), 1u);
    const OpenFileDialogSettings& settings = host.openDialogRuns[0];
    EXPECT_EQ(settings.defaultExtension, "bmp");
    EXPECT_EQ(settings.initialFileName, "Image24.bmp");
    ASSERT_EQ(settings.filters.size(), 2u);
    EXPECT_EQ(settings.filters[0].name, "bitmap files(*.bmp)");
    EXPECT_EQ(settings.filters[0].pattern, "*.bmp");
    EXPECT_EQ(settings.filters[1].name, "全て(*.*)");
    EXPECT_EQ(settings.filters[1].pattern, "*.*");

    EXPECT_EQ(host.titles, std::vector<std::string>{path});
    // Entry 1, the grey popup, is shown; entries 2 and 3, binarization and processing, stay hidden
    // until their input planes exist.
    EXPECT_EQ(host.popupsShown, (std::array<bool, 6>{true, true, false, false, true, false}));
    EXPECT_EQ(SurfaceContent(LeftSurface), SurfacePixels(picture.data(), 5, 3));
    EXPECT_EQ(SurfaceContent(RightSurface), std::vector<std::uint32_t>(15, 0xffffffff));
    // One open sets the scroll size twice with the same value but redraws the views once, so a
    // change in either count shows here.
    EXPECT_EQ(view.scrollSizes,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{5, 3}, {5, 3}}));
    EXPECT_EQ(host.updateAllViewsCount, 1);
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_EQ(host.deepestWait, 1);
    EXPECT_TRUE(host.messages.empty());
}

// Two opens in a row: the first is cancelled, the second picks a text file. Its 100 bytes are
// enough for a file header, so the refusal comes from the first type byte, and it is the only
// message.
TEST_F(DocumentTest, CancelledOrRefusedOpenChangesNothing) {
    host.openDialogAnswers.push_back(std::nullopt);
    doc.OnFileOpen();
    host.openDialogAnswers.push_back(dir.Write("text.txt", Bytes(100, 'x')));
    doc.OnFileOpen();
    EXPECT_EQ(host.openDialogRuns.size(), 2u);
    EXPECT_EQ(host.messages, std::vector<std::string>{"BMP File Header異常 3"});
    EXPECT_TRUE(host.titles.empty());
    EXPECT_EQ(host.drawMenuBarCount, 0);
    EXPECT_EQ(host.updateAllViewsCount, 0);
    EXPECT_FALSE(LeftSurface.Exists());
    EXPECT_EQ(g_imageLoaded, 0);
}

// The first file is refused with a message and the drop goes on to the next; after the bitmap
// loads, the third is not tried. Four allocations are the planes of one load, and width 2 rather
// than 7 confirms which one.
TEST_F(DocumentTest, DropLoadsTheFirstFileThatLoadsAndStops) {
    const TestPlane second = DistinctPicture(2, 4);
    const std::string text = dir.Write("notes.txt", Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h',
                                                          'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'});
    const std::string bitmap = dir.Write("second.bmp", BottomUpBmp(second));
    const std::string third = dir.Write("third.bmp", BottomUpBmp(DistinctPicture(7, 1)));

    LoadDroppedFiles(doc, {text, bitmap, third});

    EXPECT_EQ(host.messages, std::vector<std::string>{"BMP File Header異常 3"});
    EXPECT_EQ(host.titles, std::vector<std::string>{bitmap});
    EXPECT_EQ(g_geometry.width, 2);
    EXPECT_EQ(g_geometry.height, 4);
    EXPECT_TRUE(PlanesEqual(second, doc.m_pOriginal));
    EXPECT_EQ(SurfaceContent(LeftSurface), SurfacePixels(second.data(), 2, 4));
    EXPECT_EQ(allocator.allocations, 4);
}

// Files that cannot be opened are passed over silently, while readable files with bad headers each
// report, in drop order. The FIFO between the two bad files adds no message and must not stop the
// drop.
TEST_F(DocumentTest, DropOfNothingLoadableChangesNothing) {
    const std::string folder = dir.Path("folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string fifo = dir.Path("pipe.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string eightBits = [&] {
        Bytes file = BottomUpBmp(DistinctPicture(2, 2));
        PutU16(file, kBiBitCount, 8);
        return dir.Write("eight.bmp", file);
    }();
    const struct {
        const char* name;
        std::vector<std::string> paths;
        std::vector<std::string> messages;
    } cases[] = {
        {"empty drop", {}, {}},
        {"cannot be opened", {dir.Path("missing.bmp"), folder, fifo, "/dev/null"}, {}},
        {"refused in turn",
         {eightBits, fifo, dir.Write("short.bmp", Bytes{'B', 'M', 0, 0})},
         {"BMP Inf. Header biBitCount 異常", "BMP File Header異常 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the messages are reset per case. The other counts run on through all cases, and 0
        // allocations shows that a file is refused before any plane is requested.
        host.messages.clear();
        LoadDroppedFiles(doc, c.paths);
        EXPECT_EQ(host.messages, c.messages);
        EXPECT_TRUE(host.titles.empty());
        EXPECT_EQ(host.drawMenuBarCount, 0);
        EXPECT_EQ(host.updateAllViewsCount, 0);
        EXPECT_EQ(allocator.allocations, 0);
        EXPECT_FALSE(LeftSurface.Exists());
        EXPECT_EQ(g_imageLoaded, 0);
    }
}

// The first picture is taken through all stages before the second load, so old planes, marks and a
// 36-pixel right pane are there to be left behind by mistake.
TEST_F(DocumentTest, SecondLoadReplacesBothSurfacesAtTheNewSize) {
    Open("first.bmp", BottomUpBmp(DistinctPicture(6, 6)));
    Run(ID_HLS);
    Run(ID_BIN_LOCAL);
    Run(ID_THIN);
    const TestPlane next = DistinctPicture(3, 2);
    const std::string path = Open("next.bmp", TopDownBmp(next));
    EXPECT_EQ(host.titles.back(), path);
    EXPECT_EQ(g_surfaceGeometry.width, 3);
    EXPECT_EQ(g_surfaceGeometry.height, 2);
    EXPECT_EQ(SurfaceContent(LeftSurface), SurfacePixels(next.data(), 3, 2));
    // Six white pixels, 3 by 2: the thinned result is gone and the surface has the new size.
    EXPECT_EQ(SurfaceContent(RightSurface), std::vector<std::uint32_t>(6, 0xffffffff));
    EXPECT_EQ(host.popupsShown, (std::array<bool, 6>{true, true, false, false, true, false}));
    EXPECT_EQ(view.scrollSizes.back(), std::make_pair(3, 2));
}

}  // namespace
