/*
 * Stores and paints a packed raster. Painting goes through Set, which clips, so shapes may hang
 * over any edge.
 */
#include "cli/rgb_image.h"

#include <algorithm>

// The byte count is computed in size_t to avoid 32-bit overflow; negative sides are not allowed.
RgbImage::RgbImage(std::int32_t w, std::int32_t h, Rgb fill)
    : width(w), height(h), bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {
    FillRect(0, 0, w, h, fill);
}

void RgbImage::Set(std::int32_t x, std::int32_t y, Rgb colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* pixel = bytes.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    pixel[0] = colour.red;
    pixel[1] = colour.green;
    pixel[2] = colour.blue;
}

// Unlike Set, this does not check its coordinates: the pixel must lie inside the image.
Rgb RgbImage::At(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* pixel = bytes.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    return Rgb{pixel[0], pixel[1], pixel[2]};
}

void RgbImage::FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        Rgb colour) {
    // Clipping leaves only the part inside: x = -3 with w = 5 paints columns 0 and 1. A zero or
    // negative size paints nothing.
    const std::int32_t right = std::min(width, x + w);
    const std::int32_t bottom = std::min(height, y + h);
    for (std::int32_t row = std::max(0, y); row < bottom; ++row) {
        for (std::int32_t column = std::max(0, x); column < right; ++column)
            Set(column, row, colour);
    }
}
