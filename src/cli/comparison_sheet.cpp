#include "cli/comparison_sheet.h"

#include <algorithm>
#include <string_view>

#include "cli/cli_options.h"
#include "cli/label_font.h"
#include "document/tessilo_doc.h"
#include "imaging/geometry.h"

namespace {

constexpr std::int32_t kMargin = 12;
constexpr std::int32_t kGap = 12;
constexpr std::int32_t kLabelScale = 2;
constexpr std::int32_t kLineHeight = kGlyphHeight * kLabelScale + 4;
constexpr std::int32_t kLabelLines = 2;
constexpr Rgb kBackground{224, 224, 224};
constexpr Rgb kInk{0, 0, 0};

std::int32_t CeilDiv(std::int32_t value, std::int32_t divisor) {
    return (value + divisor - 1) / divisor;
}

// Plane bytes are blue, green, red.
void DrawPlane(RgbImage& sheet, std::int32_t left, std::int32_t top, const std::uint8_t* plane,
               std::int32_t scale) {
    const ImageGeometry& g = g_geometry;
    for (std::int32_t y = 0; y * scale < g.height; ++y) {
        const std::uint8_t* row = plane + static_cast<std::size_t>(y) * scale * g.rowStride;
        for (std::int32_t x = 0; x * scale < g.width; ++x) {
            const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * scale * g.bytesPerPixel;
            sheet.Set(left + x, top + y, Rgb{pixel[2], pixel[1], pixel[0]});
        }
    }
}

std::string ChainLabel(std::span<const std::int32_t> opCommands) {
    std::string label;
    for (const std::int32_t command : opCommands) {
        label += label.empty() ? "+ " : " + ";
        label += CommandName(command);
    }
    return label;
}

struct Layout {
    std::int32_t tileWidth;
    std::int32_t tileHeight;
    std::int32_t cellWidth;
    std::int32_t cellHeight;
    std::int32_t headerHeight;
};

}  // namespace

ComparisonSheet BuildComparisonSheet(CTessiloDoc& document,
                                     std::span<const std::int32_t> opCommands) {
    const auto commands = CTessiloDoc::CommandMap();
    const auto greyMethods = GreyMethods();
    const auto binarizations = Binarizations();
    const std::string chain = ChainLabel(opCommands);
    const std::int32_t columns = static_cast<std::int32_t>(binarizations.size()) + 1;
    const std::int32_t rows = static_cast<std::int32_t>(greyMethods.size());

    ComparisonSheet sheet;
    sheet.scale =
        std::max(1, CeilDiv(std::max(g_geometry.width, g_geometry.height), kLargestTileSide));
    const std::string size =
        std::to_string(g_geometry.width) + " x " + std::to_string(g_geometry.height);
    const std::string scaleNote =
        sheet.scale == 1 ? std::string()
                         : "shown at 1/" + std::to_string(sheet.scale) + ", nearest pixel";

    Layout layout{};
    layout.tileWidth = CeilDiv(g_geometry.width, sheet.scale);
    layout.tileHeight = CeilDiv(g_geometry.height, sheet.scale);
    std::int32_t widestLabel = LabelWidth(chain, kLabelScale);
    for (const NamedCommand& grey : greyMethods) {
        for (const NamedCommand& bin : binarizations) {
            widestLabel = std::max(
                widestLabel,
                LabelWidth(std::string(grey.name) + " / " + std::string(bin.name), kLabelScale));
        }
    }
    layout.cellWidth = std::max(layout.tileWidth, widestLabel);
    layout.cellHeight = kLabelLines * kLineHeight + layout.tileHeight;
    layout.headerHeight = kLabelLines * kLineHeight + layout.tileHeight;

    const std::int32_t gridWidth = columns * layout.cellWidth + (columns - 1) * kGap;
    const std::int32_t headerWidth =
        std::max({layout.tileWidth, LabelWidth("original  " + size, kLabelScale),
                  LabelWidth(scaleNote, kLabelScale)});
    sheet.image = RgbImage(
        2 * kMargin + std::max(gridWidth, headerWidth),
        2 * kMargin + layout.headerHeight + kGap + rows * layout.cellHeight + (rows - 1) * kGap,
        kBackground);

    DrawLabel(sheet.image, kMargin, kMargin, "original  " + size, kLabelScale, kInk);
    DrawLabel(sheet.image, kMargin, kMargin + kLineHeight, scaleNote, kLabelScale, kInk);
    sheet.original = SheetTile{0, 0, kMargin, kMargin + kLabelLines * kLineHeight};
    DrawPlane(sheet.image, sheet.original.left, sheet.original.top, document.m_pOriginal,
              sheet.scale);

    for (std::int32_t row = 0; row < rows; ++row) {
        const NamedCommand& grey = greyMethods[row];
        const std::int32_t top =
            kMargin + layout.headerHeight + kGap + row * (layout.cellHeight + kGap);
        RouteCommand(document, commands, grey.command);
        for (std::int32_t column = 0; column < columns; ++column) {
            const std::int32_t left = kMargin + column * (layout.cellWidth + kGap);
            SheetTile tile{grey.command, 0, left, top + kLabelLines * kLineHeight};
            std::string label(grey.name);
            const std::uint8_t* plane = g_pGrey;
            if (column > 0) {
                // The binarization reads the grey plane, which the shape
                // operations leave alone, so each column starts afresh.
                tile.binCommand = binarizations[column - 1].command;
                RouteCommand(document, commands, tile.binCommand);
                for (const std::int32_t op : opCommands) RouteCommand(document, commands, op);
                label += " / " + std::string(binarizations[column - 1].name);
                DrawLabel(sheet.image, left, top + kLineHeight, chain, kLabelScale, kInk);
                plane = document.m_pBinary;
            }
            DrawLabel(sheet.image, left, top, label, kLabelScale, kInk);
            DrawPlane(sheet.image, tile.left, tile.top, plane, sheet.scale);
            sheet.tiles.push_back(tile);
        }
    }
    return sheet;
}
