// Internal to the imaging library: passes that paint what they write. An
// operation that writes a plane may also paint it into 32-bit pixels, the
// same pixels PaintPlane(plane, geometry, out) gives (see plane_paint.h), in
// the pass that writes it: each stretch is painted by the worker that has
// just written it, while its bytes are still in the cache, instead of in a
// second pass that reads the whole plane back from memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/past_cache.h"
#include "imaging/row_driver.h"

// out[i] = the painted pixel of pixels[3 * i .. 3 * i + 2], i < count.
void PaintPixels(const std::uint8_t* pixels, std::uint32_t* out, std::size_t count);
// out[i] = the painted pixel whose three bytes all hold levels[i], i < count.
void PaintLevels(const std::uint8_t* levels, std::uint32_t* out, std::size_t count);
#if TESSILO_HAS_AVX2_FORMS
// PaintPixels over a prefix of the pixels with AVX2; returns how many it took.
std::size_t PaintPixelsAvx2(const std::uint8_t* pixels, std::uint32_t* out, std::size_t count);
#endif

inline constexpr std::uint32_t kOpaquePixel = 0xff000000u;

inline std::uint32_t PaintedPixel(const std::uint8_t* pixel) {
    return kOpaquePixel | std::uint32_t{pixel[2]} << 16 | std::uint32_t{pixel[1]} << 8 |
           std::uint32_t{pixel[0]};
}

// The paint as a pixel rule. Painted pixels are counted row after row
// without filler: a run's index is its first pixel's place in `out`, and the
// pixel walk, which visits pixels in that order, paints at `next`.
// Where `pastCache`, the painted pixels go around the cache (past_cache.h),
// each run settled before the next.
struct PaintRule {
    const std::uint8_t* plane;
    std::uint32_t* out;
    bool pastCache = false;
    std::uint32_t* next = out;

    void Plain(const PixelRun& run) const {
        PaintPixels(plane + run.offset, out + run.index, run.pixels);
    }
#if TESSILO_HAS_AVX2_FORMS
    std::size_t Vector(const PixelRun& run) const {
        if (pastCache) {
            PaintPixelsPastCache(plane + run.offset, out + run.index, run.pixels);
            FinishWritingPastCache();
            return run.pixels;
        }
        return PaintPixelsAvx2(plane + run.offset, out + run.index, run.pixels);
    }
#endif
    void Pixel(std::ptrdiff_t offset) { *next++ = PaintedPixel(plane + offset); }
};

// Paints the `count` packed pixels at `pixels` into `out` around the cache,
// settled before it returns, for a pass over planes beyond the last-level
// cache that paints a row as soon as it is done.
inline void PaintPackedRowPastCache(const std::uint8_t* pixels, std::uint32_t* out,
                                    std::size_t count) {
    PaintRule paint{pixels, out, true};
    RunVectorFirst(paint, PixelRun::Row(count));
}

// A pixel rule that writes `written`, followed by the paint of what it
// wrote: a chunk of a run at a time, each painted right after the rule has
// written it. The chunk is a whole number of every vector form's step, so the
// rule's plain form only takes the tail of a run, as without the paint.
template <class Rule>
struct PaintingRule {
    Rule& rule;
    PaintRule paint;

    static constexpr std::size_t kChunkPixels = 4096;

    void Plain(const PixelRun& run) {
        for (std::size_t start = 0; start < run.pixels; start += kChunkPixels) {
            PixelRun chunk = run.After(start);
            chunk.pixels = std::min(kChunkPixels, chunk.pixels);
            RunVectorFirst(rule, chunk);
            RunVectorFirst(paint, chunk);
        }
    }
    void Pixel(std::ptrdiff_t offset) {
        rule.Pixel(offset);
        paint.Pixel(offset);
    }
};

// ForEveryPixel(geometry, rule, runs) for a rule that writes the plane
// `written`, which is also painted into `painted` in the same pass unless
// that is null.
template <class Rule>
void ForEveryPixelPainting(const ImageGeometry& geometry, Rule& rule, const std::uint8_t* written,
                           std::uint32_t* painted, RowRuns runs = RowRuns::kJoined) {
    if (painted == nullptr) {
        ForEveryPixel(geometry, rule, runs);
        return;
    }
    // Beyond the last-level cache the painted pixels go around it: nothing
    // of the paint is read back in the pass.
    PaintingRule<Rule> fused{rule, PaintRule{written, painted, WorthWritingPastCache(geometry)}};
    ForEveryPixel(geometry, fused, runs);
}

// Paints rows firstRow..endRow-1 of `plane` into `painted`, where they lie
// in it, for a pass that writes a few rows at a time and paints them as soon
// as they are written; nothing when `painted` is null. `worker` is the one
// whose piece of rows holds them.
inline void PaintRows(const ImageGeometry& geometry, const std::uint8_t* plane,
                      std::uint32_t* painted, std::int32_t worker, std::int32_t firstRow,
                      std::int32_t endRow) {
    if (painted == nullptr) return;
    PaintRule paint{plane, painted};
    if (PackedPixels(geometry)) {
        ForEachPixelRunOfRows(geometry, worker, firstRow, endRow,
                              [&paint](const PixelRun& run) { RunVectorFirst(paint, run); });
        return;
    }
    paint.next += static_cast<std::size_t>(firstRow) * static_cast<std::size_t>(geometry.width);
    ForEachPixelOfRows(geometry, firstRow, endRow,
                       [&paint](std::ptrdiff_t offset) { paint.Pixel(offset); });
}
