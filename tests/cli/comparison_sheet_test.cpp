// The comparison sheet: every tile is the plane the same chain leaves, pixel
// for pixel, and the PNG on disk is that sheet.
#include "cli/comparison_sheet.h"

#include <gtest/gtest.h>
#include <png.h>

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

namespace {

struct LoadedDocument {
    std::ostringstream messages;
    CConsoleHost host{messages};
    CTessiloDoc document{host};

    explicit LoadedDocument(const std::string& path) {
        EXPECT_EQ(document.LoadBmpFile(path), 1);
        document.ShowLoadedImage(path);
    }
};

// The first pixel where the tile differs from the plane, or "" when none does.
std::string CompareTile(const RgbImage& sheet, const SheetTile& tile, const std::uint8_t* plane,
                        std::int32_t scale) {
    const ImageGeometry& g = g_geometry;
    for (std::int32_t y = 0; y * scale < g.height; ++y) {
        for (std::int32_t x = 0; x * scale < g.width; ++x) {
            const std::uint8_t* pixel = plane + (y * scale) * g.rowStride + (x * scale) * 3;
            const Rgb shown = sheet.At(tile.left + x, tile.top + y);
            if (shown.red != pixel[2] || shown.green != pixel[1] || shown.blue != pixel[0]) {
                return "tile pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return "";
}

ComparisonSheet SheetOf(const std::string& path, std::span<const std::int32_t> ops) {
    LoadedDocument loaded(path);
    return BuildComparisonSheet(loaded.document, ops);
}

TEST(ComparisonSheet, EveryTileIsThePlaneItsChainLeaves) {
    TempDir dir;
    const std::string path = dir.Write("picture.bmp", BottomUpBmp(DistinctPicture(23, 17)));
    const std::vector<std::int32_t> ops{ID_THIN2, ID_EXPAND};
    const ComparisonSheet sheet = SheetOf(path, ops);
    ASSERT_EQ(sheet.scale, 1);
    ASSERT_EQ(sheet.tiles.size(), 16u);

    {
        LoadedDocument loaded(path);
        EXPECT_EQ(CompareTile(sheet.image, sheet.original, loaded.document.m_pOriginal, 1), "");
    }
    for (const SheetTile& tile : sheet.tiles) {
        // Each chain runs on a document of its own, as a user would from a
        // fresh load.
        LoadedDocument loaded(path);
        const auto commands = CTessiloDoc::CommandMap();
        RouteCommand(loaded.document, commands, tile.greyCommand);
        const std::uint8_t* plane = g_pGrey;
        if (tile.binCommand != 0) {
            RouteCommand(loaded.document, commands, tile.binCommand);
            for (const std::int32_t op : ops) RouteCommand(loaded.document, commands, op);
            plane = loaded.document.m_pBinary;
        }
        EXPECT_EQ(CompareTile(sheet.image, tile, plane, 1), "")
            << "grey " << tile.greyCommand << ", binarization " << tile.binCommand;
    }
}

TEST(ComparisonSheet, LargePicturesAreShownAtAnIntegerFraction) {
    TempDir dir;
    const std::string path = dir.Write("wide.bmp", BottomUpBmp(DistinctPicture(803, 5)));
    const ComparisonSheet sheet = SheetOf(path, {});
    EXPECT_EQ(sheet.scale, 3);  // the first factor that brings 803 within 400

    LoadedDocument loaded(path);
    EXPECT_EQ(CompareTile(sheet.image, sheet.original, loaded.document.m_pOriginal, 3), "");
    // Nothing of the picture beyond its scaled size: the next pixel is ground.
    const Rgb after = sheet.image.At(sheet.original.left + 268, sheet.original.top);
    EXPECT_EQ(after.red, 224);
}

// Reads a PNG back through libpng as 8-bit RGB.
RgbImage ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
    image.format = PNG_FORMAT_RGB;
    RgbImage rgb(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height),
                 Rgb{});
    if (png_image_finish_read(&image, nullptr, rgb.bytes.data(), 0, nullptr) == 0) return {};
    return rgb;
}

TEST(ComparisonSheet, ToolWritesTheSheetAsPng) {
    TempDir dir;
    const std::string input = dir.Write("picture.bmp", BottomUpBmp(DistinctPicture(9, 6)));
    const std::string output = dir.Path("sheet.png");
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> args{input, "--sheet", output, "--op", "shrink"};
    ASSERT_EQ(RunCliCommandLine(args, out, err), kCliExitOk) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");

    const std::vector<std::int32_t> ops{ID_SHRINK};
    const ComparisonSheet expected = SheetOf(input, ops);
    const RgbImage written = ReadPng(output);
    EXPECT_EQ(written.width, expected.image.width);
    EXPECT_EQ(written.height, expected.image.height);
    EXPECT_TRUE(written.bytes == expected.image.bytes);
}

TEST(ComparisonSheet, UnwritableSheetIsAFailure) {
    TempDir dir;
    const std::string input = dir.Write("picture.bmp", BottomUpBmp(DistinctPicture(4, 4)));
    std::ostringstream out;
    std::ostringstream err;
    const std::string output = dir.Path("missing/sheet.png");
    const std::vector<std::string> args{input, "--sheet", output};
    EXPECT_EQ(RunCliCommandLine(args, out, err), kCliExitFailure);
    EXPECT_EQ(err.str(), "tessilo-cli: cannot write " + output + ": No such file or directory\n");
}

}  // namespace
