// Binarization: each function reads the grey plane `grey` (level = byte at
// offset 2) and writes every pixel of `destination` as black (0, 0, 0) or
// white (255, 255, 255), under `geometry`. The destination is never read, and
// may be the grey plane itself. The forms in `planes` take the geometry and the
// grey plane as arguments; those without are the window's, over g_geometry
// and g_pGrey, and run exactly the `planes` forms with those.
//
//   BinarizeBatch       white when level >= T, T the median level of the image
//                       (the first level whose running count exceeds total / 2)
//   BinarizeLocal       white when level >= M, M = LocalMean of the pixel
//   BinarizeHysteresis  along each row, starting white: white when
//                       level > M - 3 after a white pixel, level > M + 1 after
//                       a black one
//
// Given `painted`, the planes forms also paint the destination there, the
// pixels PaintPlane(destination, geometry, painted) gives (plane_paint.h), in
// the pass that writes it.
// Result -1 when written; 0, with nothing written or painted, when the grey
// plane, `destination` or any of width, height, bytesPerPixel, rowStride is
// zero (or negative). The `planes` forms touch no process-wide state, so they may
// run on several threads at once over distinct planes.
//
// Given `kept`, Binarize keeps the grey plane's levels a byte a pixel,
// a third of its bytes, for the next binarization of the same grey plane: one
// that finds them not filled writes them there as it reads the grey plane and
// marks them filled, one that finds them filled reads them instead of the grey
// plane. Whoever changes the grey plane clears `filled`; a binarization that
// writes the grey plane itself does. They are kept for three-byte pixels
// only, and any other geometry ignores them.
#pragma once

#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/kept_bits.h"

// The levels of a grey plane, row after row without filler from the top row.
struct KeptLevels {
    std::uint8_t* levels = nullptr;  // width * height bytes; null where none are kept
    bool filled = false;             // whether they hold the grey plane's levels
};

namespace planes {
std::int32_t BinarizeBatch(const ImageGeometry& geometry, const std::uint8_t* grey,
                           std::uint8_t* destination, std::uint32_t* painted = nullptr);
std::int32_t BinarizeLocal(const ImageGeometry& geometry, const std::uint8_t* grey,
                           std::uint8_t* destination, std::uint32_t* painted = nullptr);
std::int32_t BinarizeHysteresis(const ImageGeometry& geometry, const std::uint8_t* grey,
                                std::uint8_t* destination, std::uint32_t* painted = nullptr);

enum class Binarization { kBatch, kLocal, kHysteresis };

// The planes form of `method`, keeping the grey plane's levels in `kept`
// where that is given (above), and the black pixels it writes in `bits`
// where that is given with words (kept_bits.h): filled after the pass, or
// not where the geometry keeps none.
std::int32_t Binarize(Binarization method, const ImageGeometry& geometry, const std::uint8_t* grey,
                      std::uint8_t* destination, std::uint32_t* painted, KeptLevels* kept,
                      KeptBits* bits = nullptr);

// The threshold T that BinarizeBatch uses; 0 where it would refuse.
std::int32_t BatchThreshold(const ImageGeometry& geometry, const std::uint8_t* grey);
}  // namespace planes

std::int32_t BinarizeBatch(std::uint8_t* destination);
std::int32_t BinarizeLocal(std::uint8_t* destination);
std::int32_t BinarizeHysteresis(std::uint8_t* destination);

// The threshold T that BinarizeBatch uses on the current grey plane; 0 where
// it would refuse.
std::int32_t BatchThreshold();

// The mean grey level (0..255) of the 11 x 11 window centred on (row, column),
// clipped to the image: the window's sum divided by its column count, then by
// its row count, each rounding down. (row, column) must lie inside the image.
std::int32_t LocalMean(std::int32_t height, std::int32_t width, std::int32_t row,
                       std::int32_t column, const std::uint8_t* grey, std::int32_t bytesPerPixel,
                       std::int32_t rowStride);
