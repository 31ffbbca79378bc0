/*
 * Lays out and draws one sheet that compares the grey methods and, for each, its binarizations.
 * The tile size follows from the picture or the clipped detail. Labels and head lines are built
 * and measured next, because the canvas can be sized only once its widest text is known. Drawing
 * comes last: the original at the head, then for each row one grey command followed by each
 * binarization with its shape operations, routed through the document. A tile is drawn from the
 * document's current planes right after its commands have run, so running and drawing must stay
 * interleaved.
 */
#include "cli/comparison_sheet.h"

#include <algorithm>
#include <string_view>

#include "cli/plane_tiles.h"
#include "document/tessilo_doc.h"
#include "imaging/geometry.h"

namespace {

constexpr std::int32_t kMargin = 12;
constexpr std::int32_t kGap = 12;
constexpr std::int32_t kLineHeight = CCanvas::kLineHeight;
constexpr std::int32_t kLabelLines = 2;
constexpr std::int32_t kFrameWidth = 2;
constexpr Rgb kBackground{224, 224, 224};
constexpr Rgb kInk{0, 0, 0};
constexpr Rgb kFrame{255, 0, 0};

// The two labels of a tile: command-line words, then the window's menu names.
struct Label {
    std::string words;
    std::string menus;
};

// Builds both labels in step. A bin of 0 stands for the grey tile: the label ends at the grey
// method and leaves out ops, which are not run for that tile. Otherwise the operations follow in
// the order in which they are routed.
Label ChainLabel(std::int32_t grey, std::int32_t bin, std::span<const std::int32_t> ops) {
    Label label{std::string(CommandName(grey)), std::string(MenuName(grey))};
    if (bin == 0) return label;
    label.words += " / " + std::string(CommandName(bin));
    label.menus += " / " + std::string(MenuName(bin));
    for (const std::int32_t op : ops) {
        label.words += " + " + std::string(CommandName(op));
        label.menus += " + " + std::string(MenuName(op));
    }
    return label;
}

std::string Size(std::int32_t width, std::int32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// What the notes under the original say of the tiles below.
std::vector<std::string> HeadLines(const ComparisonSheet& sheet,
                                   const std::optional<PictureRegion>& asked) {
    // The wording depends on the sheet's scale, detail and zoom, so these must be set before the
    // call.
    const ImageGeometry& g = g_geometry;
    const std::string n = std::to_string(sheet.scale);
    const std::string blocks = "each " + n + " x " + n + " block";
    std::vector<std::string> lines{"original  " + Size(g.width, g.height)};
    if (!sheet.detail) {
        if (sheet.scale == 1) {
            lines.push_back("every tile at 1:1, pixel for pixel");
        } else {
            lines.push_back("every tile at 1/" + n + ": original and grey tiles the mean of " +
                            blocks + " (halves rounded up),");
            // This line and the one before describe BlockRule::Darkest and BlockRule::Mean as
            // BuildComparisonSheet picks them for its tiles; a change of rule there has to be
            // matched here.
            lines.push_back("two-level tiles black where any pixel of the block is black");
        }
        return lines;
    }
    lines.push_back(sheet.scale == 1 ? std::string("whole picture at 1:1")
                                     : "whole picture at 1/" + n + ", the mean of " + blocks +
                                           " (halves rounded up)");
    const std::string zoom = std::to_string(sheet.zoom);
    lines.push_back(
        "the red frame marks the detail " + RegionText(*sheet.detail) +
        ", which every other tile shows at 1:1" +
        (sheet.zoom == 1 ? std::string() : ", each pixel a " + zoom + " x " + zoom + " square"));
    // asked holds a value whenever sheet.detail does, since the detail is clipped from it. The
    // line appears only when clipping changed the region.
    if (*asked != *sheet.detail)
        lines.push_back("(" + RegionText(*asked) + " asked, clipped to the picture)");
    return lines;
}

}  // namespace

std::optional<PictureRegion> ClipToPicture(const PictureRegion& region, std::int32_t width,
                                           std::int32_t height) {
    // Added in 64 bits, so a region whose left plus width passes the 32-bit range still compares
    // correctly. In a picture 100 wide, left 90 and width 30 give min(100, 120) = 100, hence a
    // clipped width of 10.
    const std::int64_t right =
        std::min<std::int64_t>(width, std::int64_t{region.left} + region.width);
    const std::int64_t bottom =
        std::min<std::int64_t>(height, std::int64_t{region.top} + region.height);
    // A region that starts exactly at the right or bottom edge, or has no width or height, shares
    // no pixel with the picture and gives none.
    if (region.left >= right || region.top >= bottom) return std::nullopt;
    return PictureRegion{region.left, region.top, static_cast<std::int32_t>(right - region.left),
                         static_cast<std::int32_t>(bottom - region.top)};
}

ComparisonSheet BuildComparisonSheet(CTessiloDoc& document,
                                     std::span<const std::int32_t> opCommands,
                                     const std::optional<PictureRegion>& detail) {
    // Copied once, so layout and drawing keep one geometry while commands run in between.
    const ImageGeometry g = g_geometry;
    const auto commands = CTessiloDoc::CommandMap();
    const auto greyMethods = GreyMethods();
    const auto binarizations = Binarizations();
    // Column 0 is the grey image; column c shows binarizations[c - 1].
    const std::int32_t columns = static_cast<std::int32_t>(binarizations.size()) + 1;
    const std::int32_t rows = static_cast<std::int32_t>(greyMethods.size());

    ComparisonSheet sheet;
    // Rounding up keeps the longer side within the limit: 1000 x 600 gives a scale of 3 and tiles
    // of 334 x 200, where rounding down would give 2 and a side of 500.
    sheet.scale = std::max(1, CeilDiv(std::max(g.width, g.height), kLargestTileSide));
    if (detail) {
        sheet.detail = ClipToPicture(*detail, g.width, g.height);
        // The tighter side decides: a 150 x 100 detail allows 2 across and 4 down, so the zoom is
        // 2. A side over the limit divides to 0 and is raised to 1, so such a detail makes tiles
        // larger than kLargestTileSide.
        sheet.zoom = std::max(1, std::min(kLargestTileSide / sheet.detail->width,
                                          kLargestTileSide / sheet.detail->height));
    }
    const std::int32_t wholeWidth = CeilDiv(g.width, sheet.scale);
    const std::int32_t wholeHeight = CeilDiv(g.height, sheet.scale);
    const std::int32_t tileWidth = sheet.detail ? sheet.detail->width * sheet.zoom : wholeWidth;
    const std::int32_t tileHeight = sheet.detail ? sheet.detail->height * sheet.zoom : wholeHeight;

    std::vector<Label> labels;
    std::int32_t cellWidth = tileWidth;
    // Labels are stored row by row in the order the drawing loop visits the tiles, which finds
    // them again by index. Every cell gets the width of the widest label or tile, so the columns
    // line up.
    for (const NamedCommand& grey : greyMethods) {
        for (std::int32_t column = 0; column < columns; ++column) {
            const std::int32_t bin = column == 0 ? 0 : binarizations[column - 1].command;
            labels.push_back(ChainLabel(grey.command, bin, opCommands));
            cellWidth = std::max({cellWidth, CCanvas::TextWidth(labels.back().words),
                                  CCanvas::TextWidth(labels.back().menus)});
        }
    }
    sheet.notes = HeadLines(sheet, detail);
    const std::vector<std::string>& head = sheet.notes;
    // With a detail the head holds two pictures side by side, the reduced whole and the enlarged
    // region, and is as tall as the taller of them.
    std::int32_t headWidth = wholeWidth + (sheet.detail ? kGap + tileWidth : 0);
    for (const std::string& line : head) headWidth = std::max(headWidth, CCanvas::TextWidth(line));
    const std::int32_t headHeight = static_cast<std::int32_t>(head.size()) * kLineHeight +
                                    std::max(wholeHeight, sheet.detail ? tileHeight : 0);
    const std::int32_t cellHeight = kLabelLines * kLineHeight + tileHeight;
    // Totals are summed in 64 bits, because many shape operations make long labels and those widen
    // every column.
    const std::int64_t gridWidth = std::int64_t{columns} * cellWidth + (columns - 1) * kGap;
    const std::int64_t width = 2 * kMargin + std::max<std::int64_t>(gridWidth, headWidth);
    const std::int64_t height =
        2 * kMargin + headHeight + kGap + std::int64_t{rows} * cellHeight + (rows - 1) * kGap;
    // Capping at one past the limit makes the narrowing to 32 bits harmless while an oversized
    // sheet still asks for more than kLargestCanvasSide.
    sheet.image =
        CCanvas(static_cast<std::int32_t>(std::min<std::int64_t>(width, kLargestCanvasSide + 1)),
                static_cast<std::int32_t>(std::min<std::int64_t>(height, kLargestCanvasSide + 1)),
                kBackground);
    // Leaves before any command is routed: the caller gets the notes, scale and detail but no
    // tiles, and must check the image itself.
    if (!sheet.image.Ok()) return sheet;

    for (std::size_t line = 0; line < head.size(); ++line) {
        sheet.image.Text(kMargin, kMargin + static_cast<std::int32_t>(line) * kLineHeight,
                         head[line], kInk);
    }
    const std::int32_t headTiles = kMargin + static_cast<std::int32_t>(head.size()) * kLineHeight;
    sheet.original = SheetTile{0, 0, kMargin, headTiles};
    DrawReduced(sheet.image, sheet.original.left, sheet.original.top, document.m_pOriginal, g,
                sheet.scale, BlockRule::Mean);
    if (sheet.detail) {
        const PictureRegion& region = *sheet.detail;
        // Whole blocks around the region, so the frame never hides a pixel of it.
        const std::int32_t left = region.left / sheet.scale;
        const std::int32_t top = region.top / sheet.scale;
        const std::int32_t right = CeilDiv(region.left + region.width, sheet.scale);
        const std::int32_t bottom = CeilDiv(region.top + region.height, sheet.scale);
        // The frame lies outside the blocks it marks. With scale 3, a region from column 100 to
        // 150 covers blocks 33 up to 50, 17 pixels wide, and the frame around them is 17 + 2 * 2 =
        // 21 wide.
        sheet.image.FrameRect(
            sheet.original.left + left - kFrameWidth, sheet.original.top + top - kFrameWidth,
            right - left + 2 * kFrameWidth, bottom - top + 2 * kFrameWidth, kFrameWidth, kFrame);
        sheet.originalDetail = SheetTile{0, 0, kMargin + wholeWidth + kGap, headTiles};
        DrawEnlarged(sheet.image, sheet.originalDetail.left, sheet.originalDetail.top,
                     document.m_pOriginal, g, region, sheet.zoom);
    }

    for (std::int32_t row = 0; row < rows; ++row) {
        const NamedCommand& grey = greyMethods[row];
        const std::int32_t top = kMargin + headHeight + kGap + row * (cellHeight + kGap);
        // Runs once per row, before column 0 is drawn; the binarizations of the row all work from
        // this result.
        RouteCommand(document, commands, grey.command);
        for (std::int32_t column = 0; column < columns; ++column) {
            const std::int32_t left = kMargin + column * (cellWidth + kGap);
            SheetTile tile{grey.command, 0, left, top + kLabelLines * kLineHeight};
            // Read after the grey command has been routed, so the tile shows the plane as that
            // command left it.
            const std::uint8_t* plane = g_pGrey;
            BlockRule rule = BlockRule::Mean;
            if (column > 0) {
                // The binarization reads the grey plane, which the shape
                // operations leave alone, so each column starts afresh.
                tile.binCommand = binarizations[column - 1].command;
                RouteCommand(document, commands, tile.binCommand);
                // The operations build on one another, so their order matters. The binary plane is
                // looked up only after the last of them.
                for (const std::int32_t op : opCommands) RouteCommand(document, commands, op);
                plane = document.m_pBinary;
                rule = BlockRule::Darkest;
            }
            const Label& label = labels[static_cast<std::size_t>(row * columns + column)];
            sheet.image.Text(left, top, label.words, kInk);
            sheet.image.Text(left, top + kLineHeight, label.menus, kInk);
            // A detail is drawn pixel by pixel without any block rule, so rule matters only for
            // reduced tiles.
            if (sheet.detail) {
                DrawEnlarged(sheet.image, tile.left, tile.top, plane, g, *sheet.detail, sheet.zoom);
            } else {
                DrawReduced(sheet.image, tile.left, tile.top, plane, g, sheet.scale, rule);
            }
            sheet.tiles.push_back(tile);
        }
    }
    return sheet;
}
