#include "imaging/grey.h"

#include <algorithm>
#include <array>
#include <limits>

#include "imaging/grey_avx2.h"
#include "imaging/grey_values.h"
#include "imaging/pixel_walk.h"
#include "imaging/vector_clones.h"
#include "platform/row_sharing.h"

namespace {

bool Refused(const ImageGeometry& geometry, const std::uint8_t* source, const std::uint8_t* grey) {
    return source == nullptr || grey == nullptr || !GeometryUsable(geometry);
}

// The loops over `pixels` back-to-back pixels, one instance per method so
// that each is vectorized with its own constants. Levels are worked out a
// chunk at a time into a small buffer and then spread over the three bytes:
// two simple loops vectorize far better than one that does both.
constexpr std::size_t kChunk = 512;

template <class LevelOf>
[[gnu::always_inline]] inline void LevelRun(const std::uint8_t* __restrict source,
                                            std::uint8_t* __restrict grey, std::size_t pixels,
                                            LevelOf levelOf) {
    alignas(64) std::uint8_t levels[kChunk];
    for (std::size_t start = 0; start < pixels; start += kChunk) {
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
    smallest = std::min<std::int32_t>(smallest, low);
    largest = std::max<std::int32_t>(largest, high);
}

template <class Value>
[[gnu::always_inline]] inline void StretchRun(const std::uint8_t* source, std::uint8_t* grey,
                                              std::size_t pixels, Stretch stretch) {
    LevelRun(source, grey, pixels, [stretch](const std::uint8_t* pixel) {
        return stretch.Level(static_cast<std::uint16_t>(Value::Of(pixel)));
    });
}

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

template <class Value>
std::int32_t GreyFixed(const ImageGeometry& geometry, const std::uint8_t* source,
                       std::uint8_t* grey) {
    if (Refused(geometry, source, grey)) return 0;
    if (PackedPixels(geometry)) {
        ForEachPixelRunByHalves(
            geometry, [source, grey](std::int32_t, std::ptrdiff_t offset, std::size_t pixels) {
                std::size_t done = 0;
#if TESSILO_HAS_AVX2_FORMS
                if (UseAvx2Forms())
                    done = FixedLevelsAvx2<Value>(source + offset, grey + offset, pixels);
#endif
                Method<Value>::kFixed(source + offset + 3 * done, grey + offset + 3 * done,
                                      pixels - done);
            });
        return -1;
    }
    ForEachPixel(geometry, [source, grey](std::ptrdiff_t offset) {
        SetLevel(grey + offset,
                 static_cast<std::uint8_t>(Value::Of(source + offset) / Value::kDivisor));
    });
    return -1;
}

// The grey plane only takes part in the refusal: a method that would refuse
// measures nothing.
template <class Value>
StretchSpan MeasureSpan(const ImageGeometry& geometry, const std::uint8_t* source,
                        const std::uint8_t* grey) {
    if (Refused(geometry, source, grey)) return {};
    std::int32_t smallest = std::numeric_limits<std::int32_t>::max();
    std::int32_t largest = std::numeric_limits<std::int32_t>::min();
    if (PackedPixels(geometry)) {
        // Each half keeps its own extremes; the span is theirs together.
        std::array<std::int32_t, 2> smallestOf{smallest, smallest};
        std::array<std::int32_t, 2> largestOf{largest, largest};
        ForEachPixelRunByHalves(
            geometry, [&](std::int32_t half, std::ptrdiff_t offset, std::size_t pixels) {
                std::size_t done = 0;
#if TESSILO_HAS_AVX2_FORMS
                if (UseAvx2Forms()) {
                    done = ValueSpanAvx2<Value>(source + offset, pixels, smallestOf[half],
                                                largestOf[half]);
                }
#endif
                Method<Value>::kSpan(source + offset + 3 * done, pixels - done, smallestOf[half],
                                     largestOf[half]);
            });
        smallest = std::min(smallestOf[0], smallestOf[1]);
        largest = std::max(largestOf[0], largestOf[1]);
    } else {
        ForEachPixel(geometry, [&](std::ptrdiff_t offset) {
            const std::int32_t value = Value::Of(source + offset);
            smallest = std::min(smallest, value);
            largest = std::max(largest, value);
        });
    }
    // A uniform image has no span to stretch; dividing by 1 turns it black.
    return StretchSpan{smallest, largest, largest == smallest ? 1 : largest - smallest};
}

template <class Value>
std::int32_t GreyStretched(const ImageGeometry& geometry, const std::uint8_t* source,
                           std::uint8_t* grey) {
    if (Refused(geometry, source, grey)) return 0;
    const StretchSpan span = MeasureSpan<Value>(geometry, source, grey);
    if (PackedPixels(geometry)) {
        const Stretch stretch = Stretch::Of(span.smallest, span.range);
        ForEachPixelRunByHalves(geometry, [&](std::int32_t, std::ptrdiff_t offset,
                                              std::size_t pixels) {
            std::size_t done = 0;
#if TESSILO_HAS_AVX2_FORMS
            if (UseAvx2Forms()) {
                done = StretchedLevelsAvx2<Value>(source + offset, grey + offset, pixels, stretch);
            }
#endif
            Method<Value>::kStretch(source + offset + 3 * done, grey + offset + 3 * done,
                                    pixels - done, stretch);
        });
        return -1;
    }
    ForEachPixel(geometry, [&](std::ptrdiff_t offset) {
        const std::int32_t value = Value::Of(source + offset);
        SetLevel(grey + offset,
                 static_cast<std::uint8_t>((value - span.smallest) * 255 / span.range));
    });
    return -1;
}

}  // namespace

std::int32_t planes::GreyMono(const ImageGeometry& geometry, const std::uint8_t* source,
                              std::uint8_t* grey) {
    return GreyFixed<ColourSum>(geometry, source, grey);
}
std::int32_t planes::GreyMono2(const ImageGeometry& geometry, const std::uint8_t* source,
                               std::uint8_t* grey) {
    return GreyStretched<ColourSum>(geometry, source, grey);
}
std::int32_t planes::GreyHls(const ImageGeometry& geometry, const std::uint8_t* source,
                             std::uint8_t* grey) {
    return GreyFixed<WeightedSum>(geometry, source, grey);
}
std::int32_t planes::GreyHls2(const ImageGeometry& geometry, const std::uint8_t* source,
                              std::uint8_t* grey) {
    return GreyStretched<WeightedSum>(geometry, source, grey);
}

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

StretchSpan MeasureMono2Span(const std::uint8_t* source) {
    return MeasureSpan<ColourSum>(g_geometry, source, g_pGrey);
}
StretchSpan MeasureHls2Span(const std::uint8_t* source) {
    return MeasureSpan<WeightedSum>(g_geometry, source, g_pGrey);
}
