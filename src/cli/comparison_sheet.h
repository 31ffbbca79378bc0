// The comparison sheet: one picture with the original at its head and, below
// it, a row per grey method (mono, mono2, hls, hls2) of four tiles: the grey
// image, then its batch, local and hysteresis binarizations, each followed
// through the shape operations given. Every tile is the plane the window
// shows for that chain, scaled down by one integer factor (nearest
// neighbour) when the picture is large; the sheet says so under the original.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cli/rgb_image.h"

class CTessiloDoc;

struct SheetTile {
    std::int32_t greyCommand = 0;
    std::int32_t binCommand = 0;  // 0 for the grey image itself
    std::int32_t left = 0;        // where the tile's picture starts on the sheet
    std::int32_t top = 0;
};

struct ComparisonSheet {
    RgbImage image;
    std::int32_t scale = 1;  // every tile shows each scale-th pixel of each scale-th row
    SheetTile original;
    std::vector<SheetTile> tiles;  // row by row
};

// The largest side a tile may have before the sheet scales the pictures down.
inline constexpr std::int32_t kLargestTileSide = 400;

// Runs every chain on `document`, which holds a loaded and shown image; the
// document is left after the last chain.
ComparisonSheet BuildComparisonSheet(CTessiloDoc& document,
                                     std::span<const std::int32_t> opCommands);
