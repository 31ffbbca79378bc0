/*
 * Converts a colour plane to grey levels, either by dividing each pixel's value by a constant or
 * by stretching the image's own span of values over 0..255. An entry point picks the value type,
 * bad input is refused once, and a rule object then goes to a driver that applies it to the
 * planes. A rule states its arithmetic in forms for a run, for a run with AVX2 and for a single
 * pixel, and these have to agree. Stretching needs the span before it can write a level, so it
 * takes two passes unless a kept span replaces the first.
 */
#include "imaging/grey.h"

#include <algorithm>
#include <array>
#include <limits>

#include "imaging/grey_avx2.h"
#include "imaging/grey_values.h"
#include "imaging/painting_passes.h"
#include "imaging/row_driver.h"

namespace {

// Tested before a rule is built, because the rules read, write and divide without checks of their
// own. Before the first load g_pGrey is null, so the window's forms end here.
bool Refused(const ImageGeometry& geometry, const std::uint8_t* source, const std::uint8_t* grey) {
    return source == nullptr || grey == nullptr || !GeometryUsable(geometry);
}

// The loops over `pixels` back-to-back pixels, one instance per method so
// that each is vectorized with its own constants. Levels are worked out a
// chunk at a time into a small buffer and then spread over the three bytes:
// two simple loops vectorize far better than one that does both.
constexpr std::size_t kChunk = 512;

// Pixels are taken to lie three bytes apart, so a run must have no filler inside it. `__restrict`
// promises that the two planes do not overlap; converting a plane in place would break that
// promise.
template <class LevelOf>
[[gnu::always_inline]] inline void LevelRun(const std::uint8_t* __restrict source,
                                            std::uint8_t* __restrict grey, std::size_t pixels,
                                            LevelOf levelOf) {
    alignas(64) std::uint8_t levels[kChunk];
    for (std::size_t start = 0; start < pixels; start += kChunk) {
        // The last chunk may be short: 1300 pixels go as 512, 512 and 276. Without the minimum the
        // loops would run past the end of the run.
        const std::size_t count = std::min(kChunk, pixels - start);
        const std::uint8_t* from = source + 3 * start;
        for (std::size_t i = 0; i < count; ++i) levels[i] = levelOf(from + 3 * i);
        std::uint8_t* to = grey + 3 * start;
        for (std::size_t i = 0; i < count; ++i) {
            to[3 * i] = levels[i];
            to[3 * i + 1] = levels[i];
            to[3 * i + 2] = levels[i];
        }
    }
}

// With blue 10, green 20, red 30 the colour sum is 60 and the level 60 / 3 = 20; the weighted sum
// is 30 + 120 + 30 = 180 and the level 180 / 10 = 18. White gives 765 / 3 or 2550 / 10, both 255,
// so the cast to a byte loses nothing.
template <class Value>
[[gnu::always_inline]] inline void FixedRun(const std::uint8_t* source, std::uint8_t* grey,
                                            std::size_t pixels) {
    LevelRun(source, grey, pixels, [](const std::uint8_t* pixel) {
        // 16 bits hold every value (at most 2550) and make the division cheap.
        return static_cast<std::uint8_t>(static_cast<std::uint16_t>(Value::Of(pixel)) /
                                         Value::kDivisor);
    });
}

template <class Value>
[[gnu::always_inline]] inline void SpanRun(const std::uint8_t* __restrict source,
                                           std::size_t pixels, std::int32_t& smallest,
                                           std::int32_t& largest) {
    // 16-bit lanes hold every value (at most 2550): twice the pixels a vector.
    std::uint16_t low = std::numeric_limits<std::uint16_t>::max();
    std::uint16_t high = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const auto value = static_cast<std::uint16_t>(Value::Of(source + 3 * i));
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // Merged with what the caller already holds, not assigned, so several runs can add to one
    // result. An empty run brings 65535 and 0, which displace no real value.
    smallest = std::min<std::int32_t>(smallest, low);
    largest = std::max<std::int32_t>(largest, high);
}

// `stretch` must come from a span that covers every value in the run, or the subtraction of the
// smallest value would go below zero.
template <class Value>
[[gnu::always_inline]] inline void StretchRun(const std::uint8_t* source, std::uint8_t* grey,
                                              std::size_t pixels, Stretch stretch) {
    LevelRun(source, grey, pixels, [stretch](const std::uint8_t* pixel) {
        return stretch.Level(static_cast<std::uint16_t>(Value::Of(pixel)));
    });
}

// The run templates are forced inline so that their loops are compiled as part of this function,
// under the macro it carries. The same holds for the five functions after it.
TESSILO_VECTOR_CLONES void MonoRun(const std::uint8_t* source, std::uint8_t* grey,
                                   std::size_t pixels) {
    FixedRun<ColourSum>(source, grey, pixels);
}
TESSILO_VECTOR_CLONES void HlsRun(const std::uint8_t* source, std::uint8_t* grey,
                                  std::size_t pixels) {
    FixedRun<WeightedSum>(source, grey, pixels);
}
TESSILO_VECTOR_CLONES void ColourSumSpan(const std::uint8_t* source, std::size_t pixels,
                                         std::int32_t& smallest, std::int32_t& largest) {
    SpanRun<ColourSum>(source, pixels, smallest, largest);
}
TESSILO_VECTOR_CLONES void WeightedSumSpan(const std::uint8_t* source, std::size_t pixels,
                                           std::int32_t& smallest, std::int32_t& largest) {
    SpanRun<WeightedSum>(source, pixels, smallest, largest);
}
TESSILO_VECTOR_CLONES void Mono2Run(const std::uint8_t* source, std::uint8_t* grey,
                                    std::size_t pixels, Stretch stretch) {
    StretchRun<ColourSum>(source, grey, pixels, stretch);
}
TESSILO_VECTOR_CLONES void Hls2Run(const std::uint8_t* source, std::uint8_t* grey,
                                   std::size_t pixels, Stretch stretch) {
    StretchRun<WeightedSum>(source, grey, pixels, stretch);
}

// Leads from a value type to its three compiled loops. The general template has no body, so a
// value type without a specialization fails to compile.
template <class Value>
struct Method;
template <>
struct Method<ColourSum> {
    static constexpr auto kFixed = MonoRun;
    static constexpr auto kSpan = ColourSumSpan;
    static constexpr auto kStretch = Mono2Run;
};
template <>
struct Method<WeightedSum> {
    static constexpr auto kFixed = HlsRun;
    static constexpr auto kSpan = WeightedSumSpan;
    static constexpr auto kStretch = Hls2Run;
};

// L = value / divisor.
template <class Value>
struct FixedRule {
    // Neither plane is owned. One byte offset serves both, so they must share the same geometry.
    const std::uint8_t* source;
    std::uint8_t* grey;

    void Plain(const PixelRun& run) const {
        Method<Value>::kFixed(source + run.offset, grey + run.offset, run.pixels);
    }
#if TESSILO_HAS_AVX2_FORMS
    // Returns how many pixels it finished, counting whole groups of 16 only: a run of 100 gives
    // 96, and the last 4 are left to another form.
    TESSILO_AVX2 std::size_t Vector(const PixelRun& run) const {
        return FixedLevelsAvx2<Value>(source + run.offset, grey + run.offset, run.pixels);
    }
#endif
    // Takes a bare byte offset and assumes nothing about where the next pixel lies, unlike the run
    // forms.
    void Pixel(std::ptrdiff_t offset) const {
        SetLevel(grey + offset,
                 static_cast<std::uint8_t>(Value::Of(source + offset) / Value::kDivisor));
    }
};

// Writing the value in braces would set the first entry alone and leave the others 0, and a
// smallest value of 0 would then win over the real ones.
std::array<std::int32_t, kRowWorkers> Filled(std::int32_t value) {
    std::array<std::int32_t, kRowWorkers> values;
    values.fill(value);
    return values;
}

// The smallest and largest value, kept per worker; the span is theirs
// together.
template <class Value>
struct SpanRule {
    const std::uint8_t* source;
    // Starting from the extremes lets a worker that received no run drop out when the entries are
    // combined. With an entry each, workers need no lock.
    std::array<std::int32_t, kRowWorkers> smallest =
        Filled(std::numeric_limits<std::int32_t>::max());
    std::array<std::int32_t, kRowWorkers> largest =
        Filled(std::numeric_limits<std::int32_t>::min());

    void Plain(const PixelRun& run) {
        Method<Value>::kSpan(source + run.offset, run.pixels, smallest[run.worker],
                             largest[run.worker]);
    }
#if TESSILO_HAS_AVX2_FORMS
    TESSILO_AVX2 std::size_t Vector(const PixelRun& run) {
        return ValueSpanAvx2<Value>(source + run.offset, run.pixels, smallest[run.worker],
                                    largest[run.worker]);
    }
#endif
    // There is no worker number here, so everything goes to entry 0. That holds only while one
    // thread at a time walks the pixels.
    void Pixel(std::ptrdiff_t offset) {
        const std::int32_t value = Value::Of(source + offset);
        smallest[0] = std::min(smallest[0], value);
        largest[0] = std::max(largest[0], value);
    }
};

// L = (value - smallest) * 255 / range; the plain and AVX2 forms divide
// through Stretch, the walk as written.
template <class Value>
struct StretchRule {
    const std::uint8_t* source;
    std::uint8_t* grey;
    StretchSpan span;
    // Derived from `span`, which must therefore stay declared before it: members are initialized
    // in order of declaration.
    Stretch stretch = Stretch::Of(span.smallest, span.range);

    void Plain(const PixelRun& run) const {
        Method<Value>::kStretch(source + run.offset, grey + run.offset, run.pixels, stretch);
    }
#if TESSILO_HAS_AVX2_FORMS
    TESSILO_AVX2 std::size_t Vector(const PixelRun& run) const {
        return StretchedLevelsAvx2<Value>(source + run.offset, grey + run.offset, run.pixels,
                                          stretch);
    }
#endif
    // With a span of 30..630 the range is 600, and a value of 330 gives 300 * 255 / 600 = 127,
    // rounded down; 630 gives 255. The product can reach 2550 * 255 = 650250, so it needs more
    // than 16 bits.
    void Pixel(std::ptrdiff_t offset) const {
        const std::int32_t value = Value::Of(source + offset);
        SetLevel(grey + offset,
                 static_cast<std::uint8_t>((value - span.smallest) * 255 / span.range));
    }
};

template <class Value>
std::int32_t GreyFixed(const ImageGeometry& geometry, const std::uint8_t* source,
                       std::uint8_t* grey, std::uint32_t* painted) {
    if (Refused(geometry, source, grey)) return 0;
    FixedRule<Value> rule{source, grey};
    ForEveryPixelPainting(geometry, rule, grey, painted);
    return -1;
}

// The grey plane only takes part in the refusal: a method that would refuse
// measures nothing.
template <class Value>
StretchSpan MeasureSpan(const ImageGeometry& geometry, const std::uint8_t* source,
                        const std::uint8_t* grey) {
    if (Refused(geometry, source, grey)) return {};
    SpanRule<Value> rule{source};
    ForEveryPixel(geometry, rule);
    // Combined only after the pass has returned, when each worker's entry is final.
    const std::int32_t smallest = *std::min_element(rule.smallest.begin(), rule.smallest.end());
    const std::int32_t largest = *std::max_element(rule.largest.begin(), rule.largest.end());
    // A uniform image has no span to stretch; dividing by 1 turns it black.
    return StretchSpan{smallest, largest, largest == smallest ? 1 : largest - smallest};
}

// Only the second pass paints: the first reads the source alone, and is
// left out where the span is kept.
template <class Value>
std::int32_t GreyStretched(const ImageGeometry& geometry, const std::uint8_t* source,
                           std::uint8_t* grey, std::uint32_t* painted, StretchSpan* kept) {
    // Refusing first leaves `*kept` as it was, so a refused call never stores an empty span.
    if (Refused(geometry, source, grey)) return 0;
    StretchSpan span;
    // A measured range is at least 1, even for a uniform image, so 0 can stand for "not measured".
    // The kept span is not compared with the source: the caller must clear it when the colour
    // plane changes. A span of 100..200 applied to a value of 300 would give 510, which does not
    // fit a byte.
    if (kept != nullptr && kept->range > 0) {
        span = *kept;
    } else {
        span = MeasureSpan<Value>(geometry, source, grey);
        if (kept != nullptr) *kept = span;
    }
    StretchRule<Value> rule{source, grey, span};
    ForEveryPixelPainting(geometry, rule, grey, painted);
    return -1;
}

}  // namespace

std::int32_t planes::GreyMono(const ImageGeometry& geometry, const std::uint8_t* source,
                              std::uint8_t* grey, std::uint32_t* painted) {
    return GreyFixed<ColourSum>(geometry, source, grey, painted);
}
std::int32_t planes::GreyMono2(const ImageGeometry& geometry, const std::uint8_t* source,
                               std::uint8_t* grey, std::uint32_t* painted) {
    return GreyStretched<ColourSum>(geometry, source, grey, painted, nullptr);
}
// The span kept here is one of colour sums and must not be handed to the weighted form, whose
// values run up to 2550 instead of 765. A null `span` makes this the same as GreyMono2.
std::int32_t planes::GreyMono2KeepingSpan(const ImageGeometry& geometry, const std::uint8_t* source,
                                          std::uint8_t* grey, std::uint32_t* painted,
                                          StretchSpan* span) {
    return GreyStretched<ColourSum>(geometry, source, grey, painted, span);
}
std::int32_t planes::GreyHls(const ImageGeometry& geometry, const std::uint8_t* source,
                             std::uint8_t* grey, std::uint32_t* painted) {
    return GreyFixed<WeightedSum>(geometry, source, grey, painted);
}
std::int32_t planes::GreyHls2(const ImageGeometry& geometry, const std::uint8_t* source,
                              std::uint8_t* grey, std::uint32_t* painted) {
    return GreyStretched<WeightedSum>(geometry, source, grey, painted, nullptr);
}
std::int32_t planes::GreyHls2KeepingSpan(const ImageGeometry& geometry, const std::uint8_t* source,
                                         std::uint8_t* grey, std::uint32_t* painted,
                                         StretchSpan* span) {
    return GreyStretched<WeightedSum>(geometry, source, grey, painted, span);
}

// `painted` keeps its default of null in the window's forms, so they write the grey plane and
// paint nothing.
std::int32_t GreyMono(const std::uint8_t* source) {
    return planes::GreyMono(g_geometry, source, g_pGrey);
}
std::int32_t GreyMono2(const std::uint8_t* source) {
    return planes::GreyMono2(g_geometry, source, g_pGrey);
}
std::int32_t GreyHls(const std::uint8_t* source) {
    return planes::GreyHls(g_geometry, source, g_pGrey);
}
std::int32_t GreyHls2(const std::uint8_t* source) {
    return planes::GreyHls2(g_geometry, source, g_pGrey);
}

// The result can serve as the kept span of GreyMono2KeepingSpan for the same source and geometry,
// which then skips its measuring pass.
StretchSpan MeasureMono2Span(const std::uint8_t* source) {
    return MeasureSpan<ColourSum>(g_geometry, source, g_pGrey);
}
StretchSpan MeasureHls2Span(const std::uint8_t* source) {
    return MeasureSpan<WeightedSum>(g_geometry, source, g_pGrey);
}
