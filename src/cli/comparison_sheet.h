// The comparison sheet: one picture with the original at its head and, below
// it, a row per grey method (mono, mono2, hls, hls2) of four tiles: the grey
// image, then its batch, local and hysteresis binarizations, each followed
// through the shape operations given. Each tile is labelled twice: with the
// command-line words of its chain ("hls2 / local + denoise + thin2") and,
// under them, with the window's menu items that run it ("HLS2 / 局所処理 +
// ノイズ除去 + 細線化2").
//
// Every tile is made from the plane the window shows for that chain. A
// picture larger than kLargestTileSide on a side is shown reduced by one
// integer factor N, each N x N block of the plane (fewer at the right and
// bottom edges) one pixel of the tile, by a rule that keeps what the tile
// shows: the original and the grey tiles take the block's mean, byte by
// byte, rounded to the nearest whole number with halves rounded up; the
// two-level tiles take the block's darkest byte, so a pixel is black when
// any pixel of its block is black and no line or dot vanishes. The sheet
// says so under the original.
//
// With a detail region every tile shows that region at 1:1 instead, each
// pixel enlarged to a Z x Z square (Z the largest whole number that keeps
// the region within kLargestTileSide, at least 1); the original shows both
// the whole picture, with a frame around the region, and the region itself.
// A region that reaches past the picture is clipped to it, and the sheet
// says so.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/canvas.h"
#include "cli/cli_options.h"

class CTessiloDoc;

struct SheetTile {
    std::int32_t greyCommand = 0;
    std::int32_t binCommand = 0;  // 0 for the grey image itself
    std::int32_t left = 0;        // where the tile's picture starts on the sheet
    std::int32_t top = 0;
};

struct ComparisonSheet {
    CCanvas image;
    // The lines over the original: its size, then how the tiles show it.
    std::vector<std::string> notes;
    // The whole-picture tiles show each scale x scale block as one pixel.
    std::int32_t scale = 1;
    SheetTile original;  // the whole picture
    // With a detail: the region every tile but `original` shows, and how
    // many times it is enlarged.
    std::optional<PictureRegion> detail;
    std::int32_t zoom = 1;
    SheetTile originalDetail;
    std::vector<SheetTile> tiles;  // row by row
};

// The largest side a tile may have before the sheet scales the pictures down.
inline constexpr std::int32_t kLargestTileSide = 400;

// The part of `region` inside a width x height picture; none when they do
// not meet.
std::optional<PictureRegion> ClipToPicture(const PictureRegion& region, std::int32_t width,
                                           std::int32_t height);

// Runs every chain on `document`, which holds a loaded and shown image; the
// document is left after the last chain. `detail`, when given, is the
// region asked for; it must meet the picture (ClipToPicture).
ComparisonSheet BuildComparisonSheet(CTessiloDoc& document,
                                     std::span<const std::int32_t> opCommands,
                                     const std::optional<PictureRegion>& detail = std::nullopt);
