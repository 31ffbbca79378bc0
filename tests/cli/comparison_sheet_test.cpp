// The comparison sheet: every tile is the plane the same chain leaves, pixel
// for pixel at 1:1, reduced by its rule or enlarged for a detail, and the PNG
// on disk is that sheet.
#include "cli/comparison_sheet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "cli/console_host.h"
#include "document/tessilo_doc.h"
#include "framework/command_ids.h"
#include "imaging/geometry.h"
#include "support/bmp_fixtures.h"
#include "tool_outcome.h"

namespace {

// A document loaded from `path`, with the host it reports to. Members are built in the order
// declared and destroyed in reverse; `host` is given `messages` and `document` is given `host`, so
// this order must stay. CompareTile and Whole read the global g_geometry, so the tests call them
// while a document is loaded.
struct LoadedDocument {
    std::ostringstream messages;
    CConsoleHost host{messages};
    CTessiloDoc document{host};

    explicit LoadedDocument(const std::string& path) {
        // EXPECT and not ASSERT, because a failed ASSERT returns from its function, which a
        // constructor does not allow.
        EXPECT_EQ(document.LoadBmpFile(path), 1);
        document.ShowLoadedImage(path);
    }
};

// The first pixel where the tile differs from `region` of the plane, each of
// its pixels a zoom x zoom square, or "" when none does.
std::string CompareTile(const CCanvas& sheet, const SheetTile& tile, const std::uint8_t* plane,
                        const PictureRegion& region, std::int32_t zoom = 1) {
    const ImageGeometry& g = g_geometry;
    for (std::int32_t y = 0; y < region.height * zoom; ++y) {
        for (std::int32_t x = 0; x < region.width * zoom; ++x) {
            // Integer division maps a zoom x zoom square back to one plane pixel: at zoom 40, tile
            // rows 80 to 119 read plane row `region.top + 2`. The plane has 3 bytes per pixel and
            // rows `rowStride` bytes apart.
            const std::uint8_t* pixel =
                plane + (region.top + y / zoom) * g.rowStride + (region.left + x / zoom) * 3;
            const Rgb shown = sheet.At(tile.left + x, tile.top + y);
            // Plane bytes run blue, green, red, so they are reversed to form an Rgb.
            if (shown != Rgb{pixel[2], pixel[1], pixel[0]}) {
                return "tile pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return "";
}

// Reads the size at the moment of the call, so a picture has to be loaded first.
PictureRegion Whole() { return PictureRegion{0, 0, g_geometry.width, g_geometry.height}; }

ComparisonSheet SheetOf(const std::string& path, std::span<const std::int32_t> ops,
                        const std::optional<PictureRegion>& detail = std::nullopt) {
    // This document ends at the return; the sheet goes out by value and callers use it without the
    // document.
    LoadedDocument loaded(path);
    return BuildComparisonSheet(loaded.document, ops, detail);
}

// The plane each tile's chain leaves, run on a document of its own, as a
// user would from a fresh load.
struct ChainPlane {
    // A member, so that the document outlives the constructor and is still there while a test
    // reads `plane`.
    LoadedDocument loaded;
    const std::uint8_t* plane = nullptr;

    // Replays the chain behind one tile through the document's own command map: grey first, then
    // binarization, then `ops` in order, as each step builds on the plane left by the one before.
    ChainPlane(const std::string& path, const SheetTile& tile, std::span<const std::int32_t> ops)
        : loaded(path) {
        const auto commands = CTessiloDoc::CommandMap();
        RouteCommand(loaded.document, commands, tile.greyCommand);
        plane = g_pGrey;
        // A binCommand of 0 marks a grey tile: it shows g_pGrey, and the operations are not run
        // for it.
        if (tile.binCommand != 0) {
            RouteCommand(loaded.document, commands, tile.binCommand);
            for (const std::int32_t op : ops) RouteCommand(loaded.document, commands, op);
            // Read after the last operation, so the pointer is the one the document holds at the
            // end of the chain.
            plane = loaded.document.m_pBinary;
        }
    }
};

// The sheet comes from a single document, while each tile is checked against a newly loaded one.
// State carried over from one chain to the next while the sheet is built would show up as a
// difference.
TEST(ComparisonSheet, EveryTileIsThePlaneItsChainLeaves) {
    TempDir dir;
    const std::string path = dir.Write("picture.bmp", BottomUpBmp(DistinctPicture(23, 17)));
    const std::vector<std::int32_t> ops{ID_THIN2, ID_EXPAND};
    const ComparisonSheet sheet = SheetOf(path, ops);
    // CompareTile matches sheet pixels to plane pixels one to one here, which holds only if
    // nothing was reduced.
    ASSERT_EQ(sheet.scale, 1);
    ASSERT_EQ(sheet.tiles.size(), 16u);

    {
        // The braces end this document before the chains below load their own.
        LoadedDocument loaded(path);
        EXPECT_EQ(CompareTile(sheet.image, sheet.original, loaded.document.m_pOriginal, Whole()),
                  "");
    }
    for (const SheetTile& tile : sheet.tiles) {
        const ChainPlane chain(path, tile, ops);
        EXPECT_EQ(CompareTile(sheet.image, tile, chain.plane, Whole()), "")
            << "grey " << tile.greyCommand << ", binarization " << tile.binCommand;
    }
}

TEST(ComparisonSheet, LargePicturesAreShownAtAnIntegerFraction) {
    TempDir dir;
    const std::string path = dir.Write("wide.bmp", BottomUpBmp(DistinctPicture(803, 5)));
    const ComparisonSheet sheet = SheetOf(path, {});
    // 803 / 2 rounds up to 402, still over 400; 803 / 3 rounds up to 268.
    EXPECT_EQ(sheet.scale, 3);  // the first factor that brings 803 within 400
    EXPECT_EQ(sheet.notes,
              (std::vector<std::string>{
                  "original  803 x 5",
                  "every tile at 1/3: original and grey tiles the mean of each 3 x 3 block "
                  "(halves rounded up),",
                  "two-level tiles black where any pixel of the block is black"}));

    // The first block of the original: its mean, halves rounded up.
    LoadedDocument loaded(path);
    const std::uint8_t* plane = loaded.document.m_pOriginal;
    // Sums are kept in plane order, blue, green, red, hence sums[2] for red below. Adding 4 before
    // dividing by 9 rounds to the nearest: a remainder of 4 goes down, 5 goes up, and ninths
    // cannot land on a half.
    std::int32_t sums[3] = {};
    for (std::int32_t row = 0; row < 3; ++row) {
        for (std::int32_t column = 0; column < 3; ++column) {
            for (std::int32_t byte = 0; byte < 3; ++byte)
                sums[byte] += plane[row * g_geometry.rowStride + column * 3 + byte];
        }
    }
    EXPECT_EQ(sheet.image.At(sheet.original.left, sheet.original.top),
              (Rgb{static_cast<std::uint8_t>((sums[2] + 4) / 9),
                   static_cast<std::uint8_t>((sums[1] + 4) / 9),
                   static_cast<std::uint8_t>((sums[0] + 4) / 9)}));
    // Nothing of the picture beyond its reduced size (268 columns, the last
    // of 2): the next pixel is ground.
    const Rgb after = sheet.image.At(sheet.original.left + 268, sheet.original.top);
    EXPECT_EQ(after.red, 224);
    // Column 267 starts at picture column 801, so it still averages columns 801 and 802.
    EXPECT_NE(sheet.image.At(sheet.original.left + 267, sheet.original.top).red, 224);
}

// Every tile shows the region at 1:1, enlarged as far as the tile size
// allows; the region is clipped to the picture; the whole picture carries a
// frame around it.
TEST(ComparisonSheet, DetailShowsTheRegionAtOneToOneInEveryTile) {
    TempDir dir;
    const std::string path = dir.Write("picture.bmp", BottomUpBmp(DistinctPicture(23, 17)));
    const std::vector<std::int32_t> ops{ID_THIN2};
    struct Case {
        const char* name;
        PictureRegion asked;
        PictureRegion shown;
        std::int32_t zoom;
    };
    // The zoom is 400 divided by the longer side of the shown region, rounded down: 400 / 10 = 40
    // and 400 / 23 = 17. Clipping comes first: from (20, 10) a 23 x 17 picture has 3 columns and 7
    // rows left, so the zoom is 400 / 7 = 57.
    const Case cases[] = {
        {"inside, enlarged 40 times", {3, 4, 10, 6}, {3, 4, 10, 6}, 40},
        {"one pixel, enlarged to the tile size", {22, 16, 1, 1}, {22, 16, 1, 1}, 400},
        {"past the right and bottom edges, clipped", {20, 10, 100, 100}, {20, 10, 3, 7}, 57},
        {"the whole picture", {0, 0, 23, 17}, {0, 0, 23, 17}, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ComparisonSheet sheet = SheetOf(path, ops, c.asked);
        ASSERT_TRUE(sheet.detail.has_value());
        EXPECT_EQ(*sheet.detail, c.shown);
        EXPECT_EQ(sheet.zoom, c.zoom);
        const bool clipped = !(c.asked == c.shown);
        // A sheet with a detail has three notes; a fourth is added at the end only when the region
        // had to be clipped.
        EXPECT_EQ(sheet.notes.size(), clipped ? 4u : 3u);
        // One comparison serves both cases: the last note must equal the clipping text if the
        // region was clipped and must differ from it if not.
        EXPECT_EQ(
            sheet.notes.back() == "(" + RegionText(c.asked) + " asked, clipped to the picture)",
            clipped);
        {
            LoadedDocument loaded(path);
            EXPECT_EQ(CompareTile(sheet.image, sheet.originalDetail, loaded.document.m_pOriginal,
                                  c.shown, c.zoom),
                      "");
            // The frame lies around the region on the whole picture, at 1:1
            // here, two pixels wide, outside the region.
            const SheetTile& whole = sheet.original;
            // The pixel diagonally outside the region's top left corner belongs to the frame. For
            // a region at (0, 0) it lies outside the picture too, so the sheet has to leave room
            // around the original.
            EXPECT_EQ(sheet.image.At(whole.left + c.shown.left - 1, whole.top + c.shown.top - 1),
                      (Rgb{255, 0, 0}));
            // The frame must not cover the region, so the same pixels are compared again on the
            // whole picture at zoom 1. CompareTile uses only `left` and `top` of this tile.
            const SheetTile regionOnWhole{0, 0, whole.left + c.shown.left, whole.top + c.shown.top};
            EXPECT_EQ(CompareTile(sheet.image, regionOnWhole, loaded.document.m_pOriginal, c.shown),
                      "");
        }
        // Only the first and the last tile are checked here; the test of the 1:1 sheet above goes
        // through the whole set.
        for (const SheetTile& tile : {sheet.tiles.front(), sheet.tiles.back()}) {
            const ChainPlane chain(path, tile, ops);
            EXPECT_EQ(CompareTile(sheet.image, tile, chain.plane, c.shown, c.zoom), "")
                << "grey " << tile.greyCommand << ", binarization " << tile.binCommand;
        }
    }
}

TEST(ComparisonSheet, ClipToPicture) {
    struct Case {
        const char* name;
        PictureRegion region;
        std::optional<PictureRegion> clipped;
    };
    // The picture is 10 x 8, so its columns are 0 to 9 and its rows 0 to 7. A region 5 wide from
    // column 8 keeps 10 - 8 = 2 columns; one that starts at column 10 or row 8 has nothing left
    // and gives nullopt, not an empty region.
    const Case cases[] = {
        {"inside", {1, 2, 3, 4}, PictureRegion{1, 2, 3, 4}},
        {"the whole picture", {0, 0, 10, 8}, PictureRegion{0, 0, 10, 8}},
        {"past the right edge", {8, 0, 5, 8}, PictureRegion{8, 0, 2, 8}},
        {"past the bottom edge", {0, 6, 10, 5}, PictureRegion{0, 6, 10, 2}},
        {"right of the picture", {10, 0, 1, 1}, std::nullopt},
        {"below the picture", {0, 8, 1, 1}, std::nullopt},
        {"far away, no overflow", {999999999, 999999999, 999999999, 999999999}, std::nullopt},
        {"huge from the corner", {0, 0, 999999999, 999999999}, PictureRegion{0, 0, 10, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipToPicture(c.region, 10, 8), c.clipped);
    }
}

// Compares the decoded PNG with a sheet built in-process, so how the file is compressed does not
// matter.
TEST(ComparisonSheet, ToolWritesTheSheetAsPng) {
    TempDir dir;
    const std::string input = dir.Write("picture.bmp", BottomUpBmp(DistinctPicture(9, 6)));
    const std::string output = dir.Path("sheet.png");
    const Outcome run = RunTool({input, "--sheet", output, "--op", "shrink"});
    ASSERT_EQ(run.status, kCliExitOk) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");

    // Must name the same operation as `--op shrink` above, since both sheets have to come from the
    // same chain.
    const std::vector<std::int32_t> ops{ID_SHRINK};
    const ComparisonSheet expected = SheetOf(input, ops);
    const CCanvas written = CCanvas::ReadPng(output);
    // Sizes are asserted first, because the loop reads both images within the bounds of one.
    ASSERT_EQ(written.Width(), expected.image.Width());
    ASSERT_EQ(written.Height(), expected.image.Height());
    // Counting gives one failure with a total instead of one per pixel.
    std::int32_t differ = 0;
    for (std::int32_t y = 0; y < written.Height(); ++y) {
        for (std::int32_t x = 0; x < written.Width(); ++x)
            differ += written.At(x, y) != expected.image.At(x, y);
    }
    EXPECT_EQ(differ, 0);
}

// The picture has columns 0 to 8, so a region from column 9 misses it by one. That depends on the
// size of the loaded picture, yet the exit status is that of a usage error.
TEST(ComparisonSheet, DetailOutsideThePictureIsAUsageError) {
    TempDir dir;
    const std::string input = dir.Write("picture.bmp", BottomUpBmp(DistinctPicture(9, 6)));
    const std::string output = dir.Path("sheet.png");
    const Outcome run = RunTool({input, "--sheet", output, "--detail", "9,0,4,4"});
    EXPECT_EQ(run.status, kCliExitUsage);
    EXPECT_EQ(run.err,
              "tessilo-cli: '--detail' region 9,0,4,4 lies outside the picture, which is 9 x 6 "
              "pixels\n" +
                  std::string(kCliUsage) + "\n");
    // A stream on a file that does not exist is not good, so this shows that no sheet was created.
    EXPECT_FALSE(std::ifstream(output).good());
}

TEST(ComparisonSheet, UnwritableSheetIsAFailure) {
    TempDir dir;
    const std::string input = dir.Write("picture.bmp", BottomUpBmp(DistinctPicture(4, 4)));
    // The parent folder does not exist; the message has the same form as for `--output`.
    const std::string output = dir.Path("missing/sheet.png");
    const Outcome run = RunTool({input, "--sheet", output});
    EXPECT_EQ(run.status, kCliExitFailure);
    EXPECT_EQ(run.err, "tessilo-cli: cannot write " + output + ": No such file or directory\n");
}

}  // namespace
