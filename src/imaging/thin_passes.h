// Internal to the imaging library: the sweeps behind Thin, ThinToStable and
// ThinSweep, in one place, each reporting what it removes to the thread's
// thinning record (thinning_record.h) when there is one.
//
// Planes of any layout take the plain reading of thinning.h, a whole-plane
// snapshot copy per pass and TryRemovePixel per black pixel. Packed planes
// (three bytes a pixel, rows back to back) need no snapshot copy: a pass
// reads each row's levels into a small row buffer before any pixel of that
// row changes, so it can work in place and still judge every pixel on the
// image as it was when the pass began; a whole sweep runs its four passes a
// couple of rows apart over one ring of such rows. ThinToStable holds a
// packed image as bit sets from the start and judges, a word of 62 pixels
// and their two neighbours at a time, every word with a black pixel in the
// first sweep and after that only the words of pixels one of whose
// neighbours was removed since that pass ran last: every other pixel has a
// neighbourhood that fits no better than the one it failed on before, and
// the templates look at the neighbourhood alone. The planes take its result
// at the end.
//
// The results, first and second plane both, are byte for byte those of the
// plain sweeps. The bit sets of ThinToStable take a block of their own.
#pragma once

#include <array>
#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/kept_bits.h"
#include "imaging/thinning.h"

// Start numbers of the passes of a sweep. Another order thins a shape
// differently, so this one is part of the result.
inline constexpr std::array<std::int32_t, kThinPasses> kPassStarts{2, 6, 0, 4};

// Bit d set for neighbours d, d + 1, d + 2 (mod 8), neighbours numbered
// clockwise from the upper left: template d wants this run black and the run
// from d + 4 white.
constexpr std::uint32_t RunOfThree(std::int32_t d) {
    const std::uint32_t run = 0b111u << (d & 7);
    return (run | (run >> 8)) & 0xFFu;
}

// Both take the first plane after the border whitening, copy it into the
// second as they sweep, and leave them as Thin and ThinToStable promise;
// SweepOnce with `firstTakesResult` leaves the result in the first plane as
// well. Both paint the result into `painted` unless it is null, the pixels
// PaintPlane(second, geometry, painted) gives (plane_paint.h), on packed
// planes beyond the last-level cache each row as soon as it is done.
//
// SweepOnce with `firstTakesResult`, and SweepUntilStable, keep the
// result's black bits in `bits` (kept_bits.h) where they can, filled where
// every pixel is black or white, else mark them not filled.
void SweepOnce(std::uint8_t* first, std::uint8_t* second, const ImageGeometry& geometry,
               bool firstTakesResult, std::uint32_t* painted = nullptr, KeptBits* bits = nullptr);
void SweepUntilStable(std::uint8_t* first, std::uint8_t* second, const ImageGeometry& geometry,
                      std::uint32_t* painted = nullptr, KeptBits* bits = nullptr);

// ThinSweep: `test` is scratch on entry.
std::int32_t SweepWithSnapshot(std::uint8_t* test, std::uint8_t* result,
                               const ImageGeometry& geometry);
