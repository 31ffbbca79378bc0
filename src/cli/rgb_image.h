// A plain 8-bit RGB raster, rows top to bottom with no filler: the canvas on
// which the comparison sheet is composed before it is written as PNG.
#pragma once

#include <cstdint>
#include <vector>

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct RgbImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bytes;  // width * height * 3: red, green, blue

    RgbImage() = default;
    RgbImage(std::int32_t w, std::int32_t h, Rgb fill);

    void Set(std::int32_t x, std::int32_t y, Rgb colour);
    Rgb At(std::int32_t x, std::int32_t y) const;
    void FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgb colour);
};
