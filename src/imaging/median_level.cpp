#include "imaging/median_level.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "imaging/level_rows.h"
#include "imaging/past_cache.h"
#include "imaging/pixel_lanes_avx2.h"
#include "imaging/row_driver.h"

// A whole histogram counts one pixel a cycle at best, each count a load and a
// store into a table. The median needs only the running counts at the few
// levels around it, and vector compares give those at many pixels a cycle:
// the rows of a sample give a close guess of the median, one pass counts the
// pixels above each of kCounted levels around the guess, and the median is
// read from those counts when it lies among them. Where the sample misled,
// the whole histogram decides, so the result never depends on the guess.
namespace {

// The consecutive levels first .. first + kCounted - 1 counted in the pass:
// with more, their byte counters no longer all fit in vector registers.
constexpr std::int32_t kCounted = 8;

// The guess reads about this many rows, spread evenly over the plane; a
// plane less than twice as high is counted whole.
constexpr std::int32_t kSampleRows = 64;

struct alignas(64) AboveCounts {
    std::array<std::int64_t, kCounted> above{};
};

// above[k] += how many of `count` levels, levels[stride * i], lie above
// first + k.
void CountAbovePlain(const std::uint8_t* levels, std::size_t stride, std::size_t count,
                     std::int32_t first, std::array<std::int64_t, kCounted>& above) {
    // How many levels exceed first by at most 0, by 1, ..., by kCounted or more.
    std::array<std::int64_t, kCounted + 1> byExcess{};
    for (std::size_t i = 0; i < count; ++i) {
        ++byExcess[static_cast<std::size_t>(std::clamp(levels[stride * i] - first, 0, kCounted))];
    }
    std::int64_t running = 0;
    for (std::int32_t k = kCounted - 1; k >= 0; --k) {
        running += byExcess[static_cast<std::size_t>(k) + 1];
        above[static_cast<std::size_t>(k)] += running;
    }
}

#if TESSILO_HAS_AVX2_FORMS
// The sum of the 32 bytes of `counters`.
TESSILO_AVX2 std::int64_t SumBytes(__m256i counters) {
    const __m256i sums = _mm256_sad_epu8(counters, _mm256_setzero_si256());
    return _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
           _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3);
}
#endif

// The counts above first .. first + kCounted - 1, a set per worker.
struct AboveTally {
    std::int32_t first;
    std::array<AboveCounts, kRowWorkers> counts{};
};

// Counts the levels of a grey plane, or of the same plane's levels kept a
// byte a pixel, or of the grey plane while it keeps them (`kFrom`).
template <LevelsFrom kFrom>
struct CountAboveRule : AboveTally {
    const std::uint8_t* plane;
    std::uint8_t* keep;
    bool keepPastCache;  // the plane outgrows the cache (past_cache.h)

    CountAboveRule(std::int32_t firstCounted, const std::uint8_t* from, std::uint8_t* kept,
                   bool pastCache)
        : AboveTally{firstCounted}, plane(from), keep(kept), keepPastCache(pastCache) {}

    void Plain(const PixelRun& run) {
        auto& above = counts[run.worker].above;
        if constexpr (kFrom == LevelsFrom::kKept) {
            CountAbovePlain(plane + run.index, 1, run.pixels, first, above);
        } else {
            if constexpr (kFrom == LevelsFrom::kGreyKeeping) {
                ReadLevels(plane + run.offset, keep + run.index, run.pixels);
            }
            CountAbovePlain(plane + run.offset + 2, 3, run.pixels, first, above);
        }
    }
#if TESSILO_HAS_AVX2_FORMS
    // 32 pixels a step: a compare per counted level, each adding 1 to the
    // byte counter of every pixel above it. The levels have their top bit
    // flipped so that the signed compare orders them as unsigned.
    TESSILO_AVX2 std::size_t Vector(const PixelRun& run) {
        const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
        __m256i bounds[kCounted];
        for (std::int32_t k = 0; k < kCounted; ++k) {
            bounds[k] = _mm256_set1_epi8(static_cast<char>((first + k) ^ 0x80));
        }
        auto& above = counts[run.worker].above;
        // Kept levels that start on a 32-byte line, as every run's do where
        // the width is a multiple of 32, go around the cache: nothing reads
        // them in this pass.
        const bool aroundCache = kFrom == LevelsFrom::kGreyKeeping && keepPastCache &&
                                 reinterpret_cast<std::uintptr_t>(keep + run.index) % 32 == 0;
        const std::size_t whole = run.InWholeSteps(kLevelGroup);
        for (std::size_t i = 0; i < whole;) {
            // A byte counter holds 255 steps before it is added up.
            const std::size_t end = std::min(whole, i + 255 * kLevelGroup);
            __m256i counters[kCounted];
            for (__m256i& counter : counters) counter = _mm256_setzero_si256();
            for (; i < end; i += kLevelGroup) {
                __m256i levels;
                if constexpr (kFrom == LevelsFrom::kKept) {
                    levels = Load32(plane + run.index + i);
                } else {
                    levels = LoadLevels(plane + run.offset + 3 * i);
                    if constexpr (kFrom == LevelsFrom::kGreyKeeping) {
                        if (aroundCache) {
                            _mm256_stream_si256(reinterpret_cast<__m256i*>(keep + run.index + i),
                                                levels);
                        } else {
                            Store32(keep + run.index + i, levels);
                        }
                    }
                }
                levels = _mm256_xor_si256(levels, flip);
                for (std::size_t k = 0; k < kCounted; ++k) {
                    counters[k] =
                        _mm256_sub_epi8(counters[k], _mm256_cmpgt_epi8(levels, bounds[k]));
                }
            }
            for (std::size_t k = 0; k < kCounted; ++k) above[k] += SumBytes(counters[k]);
        }
        if (aroundCache) FinishWritingPastCache();
        return whole;
    }
#endif
    // Only for the grey plane: the counting pass runs on three-byte pixels,
    // whose runs never come here.
    void Pixel(std::ptrdiff_t offset) {
        CountAbovePlain(plane + offset + 2, 3, 1, first, counts[0].above);
    }
};

// The median as the histogram gives it, of one row in `step`: the middle row
// of each band of that many.
std::int32_t SampleMedian(const ImageGeometry& geometry, const std::uint8_t* grey,
                          std::int32_t step) {
    const std::int32_t start = step / 2;
    const std::int32_t rows = (geometry.height - start + step - 1) / step;
    const LuminanceHistogram sample =
        ComputeLuminanceHistogram(grey + std::int64_t{start} * geometry.rowStride, geometry.width,
                                  rows, geometry.bytesPerPixel, step * geometry.rowStride);
    return MedianLevel(sample, std::int64_t{rows} * geometry.width);
}

// The median from the counts above first .. first + kCounted - 1, or nothing
// when it lies outside them.
std::optional<std::int32_t> MedianAmong(const AboveTally& rule, std::int64_t total) {
    const std::int64_t half = total * 50 / 100;
    for (std::int32_t k = 0; k < kCounted; ++k) {
        std::int64_t above = 0;
        for (const AboveCounts& worker : rule.counts) {
            above += worker.above[static_cast<std::size_t>(k)];
        }
        if (total - above > half) {
            // The first counted level already passes half: it is the median
            // only when no level lies below it.
            if (k == 0 && rule.first > 0) return std::nullopt;
            return rule.first + k;
        }
    }
    // No counted level passes half; above 254, none passes it.
    if (rule.first + kCounted - 1 == HISTOGRAM_SIZE - 2) return HISTOGRAM_SIZE - 1;
    return std::nullopt;
}

// The counts of one pass over the levels, as `use` says.
template <LevelsFrom kFrom>
AboveTally CountAbove(const ImageGeometry& geometry, const std::uint8_t* plane, std::uint8_t* keep,
                      std::int32_t first) {
    CountAboveRule<kFrom> rule{first, plane, keep, WorthWritingPastCache(geometry)};
    ForEveryPixel(geometry, rule);
    return rule;
}

AboveTally CountAbove(const ImageGeometry& geometry, const std::uint8_t* grey, const KeptUse& use,
                      std::int32_t first) {
    if (use.read != nullptr)
        return CountAbove<LevelsFrom::kKept>(geometry, use.read, nullptr, first);
    if (use.fill != nullptr) {
        return CountAbove<LevelsFrom::kGreyKeeping>(geometry, grey, use.fill, first);
    }
    return CountAbove<LevelsFrom::kGrey>(geometry, grey, nullptr, first);
}

}  // namespace

std::int32_t MedianLevel(const LuminanceHistogram& histogram, std::int64_t total) {
    // 64 bits so that total * 50 cannot overflow, whatever the image size.
    const std::int64_t half = total * 50 / 100;
    std::int32_t level = 0;
    for (std::int64_t running = 0; level < HISTOGRAM_SIZE - 1; ++level) {
        running += histogram.counts[static_cast<std::size_t>(level)];
        if (running > half) break;
    }
    return level;
}

std::int32_t MedianLevel(const ImageGeometry& geometry, const std::uint8_t* grey, KeptUse& use) {
    const std::int64_t total = std::int64_t{geometry.width} * geometry.height;
    const std::int32_t step = geometry.height / kSampleRows;
    // The counting pass takes packed pixels only, and the sample's row stride
    // must fit the histogram's.
    if (step >= 2 && PackedPixels(geometry) &&
        std::int64_t{step} * geometry.rowStride <= INT32_MAX) {
        const std::int32_t guess = SampleMedian(geometry, grey, step);
        const std::int32_t first =
            std::clamp(guess - kCounted / 2, 0, HISTOGRAM_SIZE - 1 - kCounted);
        const AboveTally tally = CountAbove(geometry, grey, use, first);
        // The levels just kept serve the passes after this one.
        if (use.fill != nullptr) use = {use.fill, nullptr};
        if (const std::optional<std::int32_t> median = MedianAmong(tally, total)) return *median;
    }
    return MedianLevel(ComputeLuminanceHistogram(grey, geometry.width, geometry.height,
                                                 geometry.bytesPerPixel, geometry.rowStride),
                       total);
}

std::int32_t MedianLevel(const ImageGeometry& geometry, const std::uint8_t* grey) {
    KeptUse none;
    return MedianLevel(geometry, grey, none);
}
