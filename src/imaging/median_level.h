// Internal to the imaging library: the median level of a grey plane (the
// byte at offset 2 of each pixel) that the batch binarization thresholds at.
#pragma once

#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/histogram.h"

// The first level whose running count, from level 0 up, exceeds
// total * 50 / 100; 255 when no lower level's does. The geometry must be
// usable and the plane given; `kept`, where given, holds the plane's levels a
// byte a pixel (KeptLevels, binarize.h), read in place of most of the plane.
std::int32_t MedianLevel(const ImageGeometry& geometry, const std::uint8_t* grey,
                         const std::uint8_t* kept = nullptr);

// The same level from a histogram of `total` counted pixels.
std::int32_t MedianLevel(const LuminanceHistogram& histogram, std::int64_t total);
