// The thinning map: one picture of how a thinning ate the two-level image,
// layer by layer. At 1:1, the image as the thinning found it, where each
// pixel the thinning removed has the colour of the sweep that removed it, on
// a perceptual ramp (viridis: dark violet for the first sweep, through blue
// and green, to yellow for the last that removed anything); the pixels it
// kept are black, those white from the start white, and black pixels of the
// outermost rows and columns, which thinning whitens before its first
// sweep, light grey. Beside the picture a legend of the sweep numbers and
// the three other kinds and, under it, a smaller one: the pixels each sweep
// removed, as a bar chart in the sweeps' colours.
//
// What each sweep removed is the thinning's own record of the run
// (thinning_record.h), never a second thinning.
#pragma once

#include <cstdint>

#include "cli/canvas.h"
#include "imaging/geometry.h"
#include "imaging/thinning_record.h"

inline constexpr Rgb kMapKept{0, 0, 0};
inline constexpr Rgb kMapWhite{255, 255, 255};
inline constexpr Rgb kMapBorder{192, 192, 192};

// The colour of sweep `sweep` (1 to `sweeps`) on the ramp: the first sweep
// at its start, the last at its end, the others evenly between.
Rgb SweepColour(std::int32_t sweep, std::int32_t sweeps);

struct ThinningMap {
    CCanvas image;
    std::int32_t left = 0;  // where the picture starts on the map
    std::int32_t top = 0;
    std::int32_t sweeps = 0;  // the sweeps that removed something
};

// `before` is the two-level plane the thinning took, `after` the plane it
// left, `record` what it reported with one entry of `sweepOf` per pixel.
ThinningMap BuildThinningMap(const std::uint8_t* before, const std::uint8_t* after,
                             const ImageGeometry& geometry, const ThinningRecord& record);
