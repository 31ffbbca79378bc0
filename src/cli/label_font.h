// A tiny bitmap font for the labels of the comparison sheet: lower-case
// letters, digits and the few signs the labels use, each glyph 5 x 7 pixels
// in a cell of kGlyphAdvance x kGlyphHeight. Characters it lacks are drawn
// as blanks.
#pragma once

#include <cstdint>
#include <string_view>

#include "cli/rgb_image.h"

inline constexpr std::int32_t kGlyphHeight = 7;
inline constexpr std::int32_t kGlyphAdvance = 6;

// Width in pixels of `text` drawn at `scale`.
std::int32_t LabelWidth(std::string_view text, std::int32_t scale);

// Draws `text` with its top left corner at (x, y), each font pixel a
// scale x scale square; pixels outside the image are dropped.
void DrawLabel(RgbImage& image, std::int32_t x, std::int32_t y, std::string_view text,
               std::int32_t scale, Rgb colour);
