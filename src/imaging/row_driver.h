// Internal to the imaging library: the one driver of every row pass. An
// operation states its rule once, as a small struct, and the driver decides
// the rest: whether the geometry lets the rule take whole runs of pixels,
// how the rows are shared between the two workers, and whether the AVX2 form
// of a run goes first.
//
// A pixel rule has
//   void Plain(const PixelRun& run)          the run, in plain C++ (a
//                                            TESSILO_VECTOR_CLONES loop);
//   std::size_t Vector(const PixelRun& run)  optional: a prefix of the run with
//                                            AVX2, returning how many pixels
//                                            it took; defined only where
//                                            TESSILO_HAS_AVX2_FORMS holds;
//   void Pixel(std::ptrdiff_t offset)        one pixel of any other layout.
// The run forms are called once per run, never per pixel, so that the clone
// loops they call stay whole. Runs of different workers may be passed at
// once: a rule that keeps a tally keeps one per worker (kRowWorkers of
// them), and the pixel walk is worker 0's.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/pixel_walk.h"
#include "imaging/vector_clones.h"
#include "imaging/vector_path.h"
#include "platform/row_sharing.h"

// How many workers may share a pass's rows; a run's `worker` is below it.
inline constexpr std::size_t kRowWorkers = 2;

// Back-to-back three-byte pixels: the first starts at byte `offset` and is
// pixel `index` when pixels are counted one a place, row after row, without
// filler (the place of its level in a row of levels, or of its painted
// pixel). `worker` is the thread whose rows hold the run, for rules that keep a
// tally per worker.
struct PixelRun {
    std::int32_t worker = 0;
    std::ptrdiff_t offset = 0;
    std::size_t index = 0;
    std::size_t pixels = 0;

    // A run of `count` pixels from the start of a row.
    static PixelRun Row(std::size_t count) { return {0, 0, 0, count}; }

    // How many of the pixels whole steps of `step` pixels take: the prefix
    // that a vector form works through.
    std::size_t InWholeSteps(std::size_t step) const { return pixels - pixels % step; }

    // The pixels after the first `taken`.
    PixelRun After(std::size_t taken) const {
        return {worker, offset + 3 * static_cast<std::ptrdiff_t>(taken), index + taken,
                pixels - taken};
    }
};

template <class Rule>
concept HasVectorForm = requires(Rule& rule, const PixelRun& run) {
    { rule.Vector(run) } -> std::same_as<std::size_t>;
};

// The AVX2 form over as much of `run` as it takes, where the processor runs
// it, and the plain form over the rest.
template <class Rule>
void RunVectorFirst(Rule& rule, const PixelRun& run) {
    std::size_t taken = 0;
    if constexpr (HasVectorForm<Rule>) {
        if (UseAvx2Forms()) taken = rule.Vector(run);
    }
    rule.Plain(run.After(taken));
}

// Calls rows(worker, firstRow, endRow) so that every row is passed once: in
// pieces shared between the two workers when `shareable` and the pixels of a
// row end before the next row starts, else all of them to worker 0. A pass
// is shareable when each piece writes only rows of its own and reads none
// that another piece writes.
template <class Rows>
void ForRowShares(const ImageGeometry& geometry, bool shareable, Rows rows) {
    if (!shareable || !PackedPixels(geometry)) {
        rows(0, 0, geometry.height);
        return;
    }
    ForRowPieces(geometry.width, geometry.height, rows);
}

// Whether the runs of rows with no gap between them join into one run, or
// each row is a run of its own, for a rule that keeps something a row at a
// time.
enum class RowRuns { kJoined, kEachRow };

// Calls run(pixelRun) for each stretch of back-to-back pixels of rows
// firstRow..endRow-1 of a packed geometry: those rows at once when rows have
// no gap between them, unless `runs` asks for a run a row.
template <class Run>
void ForEachPixelRunOfRows(const ImageGeometry& geometry, std::int32_t worker,
                           std::int32_t firstRow, std::int32_t endRow, Run run,
                           RowRuns runs = RowRuns::kJoined) {
    if (firstRow >= endRow) return;
    const auto width = static_cast<std::size_t>(geometry.width);
    const auto rowBytes = static_cast<std::ptrdiff_t>(width) * 3;
    if (geometry.rowStride == rowBytes && runs == RowRuns::kJoined) {
        run(PixelRun{worker, firstRow * rowBytes, static_cast<std::size_t>(firstRow) * width,
                     static_cast<std::size_t>(endRow - firstRow) * width});
        return;
    }
    for (std::int32_t row = firstRow; row < endRow; ++row) {
        run(PixelRun{worker, static_cast<std::ptrdiff_t>(row) * geometry.rowStride,
                     static_cast<std::size_t>(row) * width, width});
    }
}

// A pixel rule over every pixel of the plane, its runs as `runs` asks. Each
// pixel's bytes are read before they are written, so the rules may write the
// plane they read.
template <class Rule>
void ForEveryPixel(const ImageGeometry& geometry, Rule& rule, RowRuns runs = RowRuns::kJoined) {
    if (!PackedPixels(geometry)) {
        ForEachPixel(geometry, [&rule](std::ptrdiff_t offset) { rule.Pixel(offset); });
        return;
    }
    ForRowShares(geometry, true,
                 [&](std::int32_t worker, std::int32_t firstRow, std::int32_t endRow) {
                     ForEachPixelRunOfRows(
                         geometry, worker, firstRow, endRow,
                         [&rule](const PixelRun& run) { RunVectorFirst(rule, run); }, runs);
                 });
}

// A rule that judges each pixel by its neighbours in the rows above and
// below has Rows(firstRow, endRow), for planes whose rows lie back to back,
// and Pixel(row, column) for any other. Rows are shared between the workers
// unless the rule writes the plane it reads (`inPlace`), where a worker would
// read rows the other has already written.
template <class Rule>
void ForEveryNeighbourhood(const ImageGeometry& geometry, bool inPlace, Rule& rule) {
    if (PackedRows(geometry)) {
        ForRowShares(geometry, !inPlace,
                     [&rule](std::int32_t, std::int32_t firstRow, std::int32_t endRow) {
                         rule.Rows(firstRow, endRow);
                     });
        return;
    }
    for (std::int32_t row = 0; row < geometry.height; ++row) {
        for (std::int32_t column = 0; column < geometry.width; ++column) rule.Pixel(row, column);
    }
}

// Whether a row goes through the cache or around it (past_cache.h).
enum class RowWrite { kThroughCache, kPastCache };

// The levels (byte 2) of row `row` of `plane`, one a byte, and such a row of
// levels written into all three bytes of each of its pixels, whatever the
// layout.
void ReadRowLevels(const ImageGeometry& geometry, const std::uint8_t* plane, std::int32_t row,
                   std::uint8_t* levels);
void WriteRowLevels(const ImageGeometry& geometry, const std::uint8_t* levels, std::uint8_t* plane,
                    std::int32_t row, RowWrite how);
