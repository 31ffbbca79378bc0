// Internal to the imaging library: the median level of a grey plane (the
// byte at offset 2 of each pixel) that the batch binarization thresholds at.
#pragma once

#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/histogram.h"

// What a pass does with the grey plane's levels kept a byte a pixel
// (KeptLevels, binarize.h): reads its levels there, or writes them there as it
// reads them from the grey plane, or neither.
struct KeptUse {
    const std::uint8_t* read = nullptr;
    std::uint8_t* fill = nullptr;
};

// Where a pass takes its levels from, in the forms compiled for each use.
enum class LevelsFrom { kGrey, kGreyKeeping, kKept };

// The first level whose running count, from level 0 up, exceeds
// total * 50 / 100; 255 when no lower level's does. The geometry must be
// usable and the plane given. The levels are read from the kept ones where
// `use` says so; where it asks for them to be kept, the pass that counts them
// writes them and turns `use` into reading them, and leaves it as it was
// where no such pass runs.
std::int32_t MedianLevel(const ImageGeometry& geometry, const std::uint8_t* grey, KeptUse& use);
// The same from the grey plane alone.
std::int32_t MedianLevel(const ImageGeometry& geometry, const std::uint8_t* grey);

// The same level from a histogram of `total` counted pixels.
std::int32_t MedianLevel(const LuminanceHistogram& histogram, std::int64_t total);
