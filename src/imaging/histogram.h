// The luminance histogram of a grey plane and the curve that draws it on a
// HISTOGRAM_SIZE x HISTOGRAM_SIZE square (y grows downwards from row 0).
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::int32_t HISTOGRAM_SIZE = 256;

struct LuminanceHistogram {
    std::array<std::int32_t, HISTOGRAM_SIZE> counts{};  // one per grey level
    std::int32_t largest = 0;                           // 0 when nothing counted
};

struct HistogramCurve {
    bool empty = true;                             // no pixel was counted
    std::array<std::int32_t, HISTOGRAM_SIZE> y{};  // 2..254 when not empty
};

// Counts the byte at offset 2 of every pixel. A null plane, or a width or
// height of 0 or less, counts nothing. Reads the plane only.
LuminanceHistogram ComputeLuminanceHistogram(const std::uint8_t* plane, std::int32_t width,
                                             std::int32_t height, std::int32_t bytesPerPixel,
                                             std::int32_t rowStride);

// y[x] = 254 - count[x] * 252 / largest, the product formed exactly; empty
// when largest is 0.
HistogramCurve ComputeHistogramCurve(const LuminanceHistogram& histogram);
