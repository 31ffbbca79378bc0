// Internal to the imaging library: writing a plane around the cache. A pass
// over planes too large for the last-level cache evicts each line it writes
// before anything reads it again, and an ordinary store first reads the
// whole line from memory; streaming stores go to memory without that read.
// Not for lines the pass has just read, which are in the cache already: the
// copy back of shrink, expand and noise removal, streamed over the source
// rows it had just read, took as long as before or longer. Where the AVX2
// forms do not run, these write through the cache as usual.
// Streaming stores are not ordered with later stores: what a thread wrote
// with these reaches the other threads only once it has called
// FinishWritingPastCache, before it hands the bytes over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/cache_fetch.h"
#include "imaging/geometry.h"

// Whether a pass that writes a plane of `geometry` while it reads another
// should write around the cache: on the planes where it fetches ahead, too
// large for the cache anyway. Where they fit, the next command finds the
// result in the cache.
inline bool WorthWritingPastCache(const ImageGeometry& geometry) {
    return WorthFetchingAhead(PlaneSpanBytes(geometry));
}

// WriteLevels (level_rows.h): all three bytes of pixel i take levels[i].
void WriteLevelsPastCache(const std::uint8_t* levels, std::uint8_t* pixels, std::size_t count);

// PaintLevels (painting_passes.h): out[i] is the painted pixel of level
// levels[i]; `out` holds 32-bit pixels.
void PaintLevelsPastCache(const std::uint8_t* levels, std::uint32_t* out, std::size_t count);

// PaintPixels (painting_passes.h): out[i] is the painted pixel of the three
// bytes at pixels + 3 i.
void PaintPixelsPastCache(const std::uint8_t* pixels, std::uint32_t* out, std::size_t count);

// memcpy(to, from, bytes), for blocks that do not overlap.
void CopyPastCache(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes);

// std::fill_n(out, count, pixel), for 32-bit pixels.
void FillPastCache(std::uint32_t* out, std::size_t count, std::uint32_t pixel);

// Waits until every byte this thread wrote around the cache is in memory.
void FinishWritingPastCache();
