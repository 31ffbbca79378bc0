// The operations against plain readings of their algorithms, written here
// step for step (whole-plane snapshots, a full window sum per pixel, one
// neighbour count per pixel), on random planes of odd sizes and on the worked
// examples. Every byte of every plane an operation writes is compared, the
// scratch plane thinning leaves behind included, in every pixel layout a
// geometry can describe (plane_layouts.h), and so is every painted pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "each_vector_path.h"
#include "imaging/binarize.h"
#include "imaging/geometry.h"
#include "imaging/grey.h"
#include "imaging/histogram.h"
#include "imaging/kept_bits.h"
#include "imaging/level_rows.h"
#include "imaging/painting_passes.h"
#include "imaging/past_cache.h"
#include "imaging/plane_paint.h"
#include "imaging/plane_utils.h"
#include "imaging/shape.h"
#include "imaging/thinning.h"
#include "imaging/vector_path.h"
#include "imaging/window_divide.h"
#include "plane_layouts.h"
#include "support/plane_text.h"

namespace plain {

using Plane = std::vector<std::uint8_t>;

struct Size {
    std::int32_t width;
    std::int32_t height;
};

std::size_t At(Size s, std::int32_t row, std::int32_t column) {
    return (static_cast<std::size_t>(row) * s.width + column) * 3;
}

void Set(Plane& plane, std::size_t at, std::uint8_t level) {
    plane[at] = plane[at + 1] = plane[at + 2] = level;
}

Plane Grey(const Plane& colour, Size s, std::int32_t method) {
    const std::int32_t weights[2][3] = {{1, 1, 1}, {3, 6, 1}};
    const std::int32_t* w = weights[method == 3 || method == 4 ? 1 : 0];
    const std::int32_t divisor = method == 3 || method == 4 ? 10 : 3;
    const bool stretched = method == 2 || method == 4;
    auto value = [&](std::size_t at) {
        return w[0] * colour[at] + w[1] * colour[at + 1] + w[2] * colour[at + 2];
    };
    std::int32_t smallest = 1 << 30;
    std::int32_t largest = -1;
    for (std::size_t at = 0; at < colour.size(); at += 3) {
        smallest = std::min(smallest, value(at));
        largest = std::max(largest, value(at));
    }
    const std::int32_t range = largest - smallest == 0 ? 1 : largest - smallest;
    Plane grey(colour.size());
    for (std::size_t at = 0; at < colour.size(); at += 3) {
        Set(grey, at,
            static_cast<std::uint8_t>(stretched ? (value(at) - smallest) * 255 / range
                                                : value(at) / divisor));
    }
    (void)s;
    return grey;
}

std::int32_t Mean(const Plane& grey, Size s, std::int32_t row, std::int32_t column) {
    const std::int32_t r0 = std::max(row - 5, 0), r1 = std::min(row + 5, s.height - 1);
    const std::int32_t c0 = std::max(column - 5, 0), c1 = std::min(column + 5, s.width - 1);
    std::int32_t sum = 0;
    for (std::int32_t r = r0; r <= r1; ++r) {
        for (std::int32_t c = c0; c <= c1; ++c) sum += grey[At(s, r, c) + 2];
    }
    return sum / (c1 - c0 + 1) / (r1 - r0 + 1);
}

std::int32_t BatchThreshold(const Plane& grey) {
    std::array<std::int64_t, 256> counts{};
    for (std::size_t at = 0; at < grey.size(); at += 3) ++counts[grey[at + 2]];
    const std::int64_t half = static_cast<std::int64_t>(grey.size() / 3) * 50 / 100;
    std::int32_t threshold = 0;
    for (std::int64_t running = 0; threshold < 256; ++threshold) {
        running += counts[threshold];
        if (running > half) break;
    }
    return threshold;
}

Plane Binarize(const Plane& grey, Size s, std::int32_t method) {
    Plane out(grey.size());
    const std::int32_t threshold = BatchThreshold(grey);
    for (std::int32_t r = 0; r < s.height; ++r) {
        bool white = true;
        for (std::int32_t c = 0; c < s.width; ++c) {
            const std::int32_t level = grey[At(s, r, c) + 2];
            if (method == 1) {
                white = level >= threshold;
            } else if (method == 2) {
                white = level >= Mean(grey, s, r, c);
            } else {
                white = level > (white ? Mean(grey, s, r, c) - 3 : Mean(grey, s, r, c) + 1);
            }
            Set(out, At(s, r, c), white ? 255 : 0);
        }
    }
    return out;
}

std::int32_t BlackNeighbours(const Plane& plane, Size s, std::int32_t row, std::int32_t column) {
    std::int32_t n = 0;
    for (std::int32_t r = row - 1; r <= row + 1; ++r) {
        for (std::int32_t c = column - 1; c <= column + 1; ++c) {
            if ((r != row || c != column) && r >= 0 && r < s.height && c >= 0 && c < s.width &&
                plane[At(s, r, c) + 2] == 0)
                ++n;
        }
    }
    return n;
}

// 1 Shrink, 2 Expand, 3 RemoveNoise.
Plane Shape(const Plane& source, Size s, std::int32_t operation) {
    Plane out = source;
    for (std::int32_t r = 0; r < s.height; ++r) {
        for (std::int32_t c = 0; c < s.width; ++c) {
            const std::int32_t n = BlackNeighbours(source, s, r, c);
            if (operation == 1) Set(out, At(s, r, c), n == 8 ? 0 : 255);
            if (operation == 2) Set(out, At(s, r, c), n >= 1 ? 0 : 255);
            if (operation == 3 && n == 0) Set(out, At(s, r, c), 255);
        }
    }
    return out;
}

// The neighbours clockwise from the upper left.
constexpr std::int32_t kRow[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
constexpr std::int32_t kColumn[8] = {-1, 0, 1, 1, 1, 0, -1, -1};

std::int32_t Sweep(Plane& test, Plane& result, Size s) {
    std::int32_t removed = 0;
    for (const std::int32_t k : {2, 6, 0, 4}) {
        test = result;
        for (std::int32_t r = 1; r < s.height - 1; ++r) {
            for (std::int32_t c = 1; c < s.width - 1; ++c) {
                if (test[At(s, r, c) + 2] != 0) continue;
                auto level = [&](std::int32_t d) {
                    return test[At(s, r + kRow[d % 8], c + kColumn[d % 8]) + 2];
                };
                for (std::int32_t d = k; d < k + 3; ++d) {
                    if (level(d) == 0 && level(d + 1) == 0 && level(d + 2) == 0 &&
                        level(d + 4) == 255 && level(d + 5) == 255 && level(d + 6) == 255) {
                        Set(result, At(s, r, c), 255);
                        ++removed;
                        break;
                    }
                }
            }
        }
    }
    return removed;
}

// Returns the first and second planes as the operation leaves them.
std::pair<Plane, Plane> Thin(Plane first, Size s, bool toStable) {
    for (std::int32_t r = 0; r < s.height; ++r) {
        for (std::int32_t c = 0; c < s.width; ++c) {
            if (r == 0 || c == 0 || r == s.height - 1 || c == s.width - 1)
                Set(first, At(s, r, c), 255);
        }
    }
    Plane second = first;
    while (Sweep(first, second, s) > 0 && toStable) {
    }
    return {first, second};
}

// A plane as the 32-bit pixels a window shows: 0xff, red, green, blue.
std::vector<std::uint32_t> Paint(const Plane& plane) {
    std::vector<std::uint32_t> painted;
    for (std::size_t at = 0; at < plane.size(); at += 3) {
        painted.push_back(0xff000000u | std::uint32_t{plane[at + 2]} << 16 |
                          std::uint32_t{plane[at + 1]} << 8 | plane[at]);
    }
    return painted;
}

}  // namespace plain

namespace {

using plain::Plane;
using plain::Size;

// Random planes of odd and awkward sizes, small enough for the plain forms:
// among them a single column and a single row longer than a 64-pixel word.
const Size kSizes[] = {{1, 1}, {1, 6}, {70, 1},  {2, 3},   {3, 3},
                       {5, 4}, {7, 9}, {17, 13}, {31, 29}, {67, 41}};

Plane Random(Size s, std::mt19937& random, std::int32_t kind) {
    Plane plane(static_cast<std::size_t>(s.width) * s.height * 3);
    std::uniform_int_distribution<std::int32_t> byte(0, 255);
    std::uniform_int_distribution<std::int32_t> percent(0, 99);
    // Two-level with a share of black that varies by kind, or any bytes at all.
    const std::int32_t blackShare[] = {50, 75, 92};
    for (std::size_t at = 0; at < plane.size(); at += 3) {
        if (kind == 3) {
            plane[at] = static_cast<std::uint8_t>(byte(random));
            plane[at + 1] = static_cast<std::uint8_t>(byte(random));
            // A level that is often exactly black or white.
            const std::int32_t pick = percent(random);
            plane[at + 2] = static_cast<std::uint8_t>(pick < 40   ? 0
                                                      : pick < 80 ? 255
                                                                  : byte(random));
        } else {
            plain::Set(plane, at, percent(random) < blackShare[kind] ? 0 : 255);
        }
    }
    return plane;
}

// The scratch value a written plane starts with: neither black nor white.
Plane Scratch(const Plane& like) { return Plane(like.size(), 0x5A); }

using Bits = std::vector<std::uint64_t>;

// The black pixels of a packed plane as kept_bits.h lays them out, read
// pixel by pixel.
Bits BlackBitsOf(const Plane& plane, Size s) {
    const std::size_t rowWords = KeptBitRowWords(s.width);
    Bits bits(rowWords * static_cast<std::size_t>(s.height), 0);
    for (std::int32_t row = 0; row < s.height; ++row) {
        for (std::int32_t column = 0; column < s.width; ++column) {
            if (plane[plain::At(s, row, column) + 2] == kBlack) {
                bits[row * rowWords + 1 + column / 64] |= std::uint64_t{1} << (column % 64);
            }
        }
    }
    return bits;
}

// A block for the bits of an image of size `s`, holding neither its bits nor
// zeros.
constexpr std::uint64_t kUnfilledWord = 0x5A5A5A5A5A5A5A5Aull;
Bits UnfilledBits(Size s) {
    return Bits(KeptBitRowWords(s.width) * static_cast<std::size_t>(s.height), kUnfilledWord);
}

bool TwoLevel(const Plane& plane) {
    return std::all_of(plane.begin(), plane.end(),
                       [](std::uint8_t byte) { return byte == kBlack || byte == kWhite; });
}

// Whether every pixel is (0, 0, 0) or (255, 255, 255), as where bits are kept.
bool BlackAndWhitePixelsAlone(const Plane& plane) {
    for (std::size_t at = 0; at + 2 < plane.size(); at += 3) {
        const std::uint8_t level = plane[at];
        if ((level != kBlack && level != kWhite) || plane[at + 1] != level ||
            plane[at + 2] != level) {
            return false;
        }
    }
    return true;
}

// Every test runs once with the plain loops and once with the AVX2 forms.
class FastForms : public EachVectorPath {};

INSTANTIATE_TEST_SUITE_P(Paths, FastForms, EveryVectorPath(), VectorPathName);

// Each check below runs the operation in every layout of plane_layouts.h
// and compares it with the plain reading of the packed plane.

using Painted = std::vector<std::uint32_t>;

// What a painted buffer holds before anything paints it.
Painted Unpainted(Size s) {
    return Painted(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height),
                   0x5A5A5A5Au);
}

// Names the first pixel that differs.
void ExpectSamePixels(const Painted& expected, const Painted& painted, Size s) {
    const auto [want, got] = std::mismatch(expected.begin(), expected.end(), painted.begin());
    if (want != expected.end()) {
        const auto pixel = want - expected.begin();
        ADD_FAILURE() << s.width << "x" << s.height << ": first difference at row "
                      << pixel / s.width << ", column " << pixel % s.width << ": expected "
                      << std::hex << std::showbase << *want << ", got " << *got;
    }
}

// What PaintPlane makes of `plane`.
Painted PaintedByPaintPlane(const LaidPlane& plane, Size s) {
    Painted painted = Unpainted(s);
    PaintPlane(plane.data(), plane.geometry, painted.data());
    return painted;
}

using PaintingForm = std::int32_t (*)(const ImageGeometry&, const std::uint8_t*, std::uint8_t*,
                                      std::uint32_t*);

// The grey conversion `method` (1 GreyMono, 2 GreyMono2, 3 GreyHls,
// 4 GreyHls2); and its planes form painting as it goes, against the
// conversion followed by PaintPlane.
void ExpectGreyMatches(const Plane& colour, Size s, std::int32_t method,
                       std::span<const PlaneLayout> layouts = kPlaneLayouts) {
    std::int32_t (*const methods[])(const std::uint8_t*) = {GreyMono, GreyMono2, GreyHls, GreyHls2};
    const PaintingForm painting[] = {planes::GreyMono, planes::GreyMono2, planes::GreyHls,
                                     planes::GreyHls2};
    const Plane expected = plain::Grey(colour, s, method);
    InEveryLayout(
        s.width, s.height,
        [&](const ImageGeometry& geometry) {
            const LaidPlane source = LayOut(colour, geometry);
            LaidPlane grey = LayOut(Scratch(colour), geometry);
            g_pGrey = grey.data();
            methods[method - 1](source.data());
            EXPECT_TRUE(SameInLayout(expected, grey)) << "method " << method;

            LaidPlane paintedGrey = LayOut(Scratch(colour), geometry);
            Painted painted = Unpainted(s);
            EXPECT_EQ(
                painting[method - 1](geometry, source.data(), paintedGrey.data(), painted.data()),
                -1);
            EXPECT_TRUE(SameInLayout(expected, paintedGrey)) << "method " << method << ", painting";
            ExpectSamePixels(PaintedByPaintPlane(grey, s), painted, s);

            // The stretched methods keeping their span: the same levels when
            // they measure it and when they take it back; and the span they
            // are given is the one they stretch, the whole range of values
            // giving the fixed method's levels.
            if (method % 2 != 0) return;
            const auto keeping =
                method == 2 ? planes::GreyMono2KeepingSpan : planes::GreyHls2KeepingSpan;
            StretchSpan span;
            for (const char* run : {"measured", "kept"}) {
                LaidPlane keptGrey = LayOut(Scratch(colour), geometry);
                EXPECT_EQ(keeping(geometry, source.data(), keptGrey.data(), nullptr, &span), -1);
                EXPECT_TRUE(SameInLayout(expected, keptGrey)) << "method " << method << ", " << run;
            }
            const std::int32_t most = method == 2 ? 765 : 2550;
            StretchSpan whole{0, most, most};
            LaidPlane wholeGrey = LayOut(Scratch(colour), geometry);
            EXPECT_EQ(keeping(geometry, source.data(), wholeGrey.data(), nullptr, &whole), -1);
            EXPECT_TRUE(SameInLayout(plain::Grey(colour, s, method - 1), wholeGrey))
                << "method " << method << ", the whole range";
        },
        layouts);
    g_pGrey = nullptr;
}

// The binarization `method` (1 batch, 2 local, 3 hysteresis), into a plane
// of its own and over the grey plane itself; and so its planes form painting
// as it goes, against the binarization followed by PaintPlane.
void ExpectBinarizationMatches(const Plane& grey, Size s, std::int32_t method,
                               std::span<const PlaneLayout> layouts = kPlaneLayouts) {
    std::int32_t (*const methods[])(std::uint8_t*) = {BinarizeBatch, BinarizeLocal,
                                                      BinarizeHysteresis};
    const PaintingForm painting[] = {planes::BinarizeBatch, planes::BinarizeLocal,
                                     planes::BinarizeHysteresis};
    constexpr planes::Binarization kMethods[] = {planes::Binarization::kBatch,
                                                 planes::Binarization::kLocal,
                                                 planes::Binarization::kHysteresis};
    const Plane expected = plain::Binarize(grey, s, method);
    InEveryLayout(
        s.width, s.height,
        [&](const ImageGeometry& geometry) {
            LaidPlane levels = LayOut(grey, geometry);
            LaidPlane binary = LayOut(Scratch(grey), geometry);
            g_pGrey = levels.data();
            methods[method - 1](binary.data());
            EXPECT_TRUE(SameInLayout(expected, binary)) << "method " << method;
            EXPECT_TRUE(SameInLayout(grey, levels)) << "method " << method << ", grey plane";
            const Painted thenPainted = PaintedByPaintPlane(binary, s);

            LaidPlane paintedBinary = LayOut(Scratch(grey), geometry);
            Painted painted = Unpainted(s);
            EXPECT_EQ(
                painting[method - 1](geometry, levels.data(), paintedBinary.data(), painted.data()),
                -1);
            EXPECT_TRUE(SameInLayout(expected, paintedBinary))
                << "method " << method << ", painting";
            ExpectSamePixels(thenPainted, painted, s);

            // Keeping the grey plane's levels: the pass that writes them and
            // the one that then reads them give the same result, and the
            // levels kept are the grey plane's; other layouts keep none.
            const bool keeps = geometry.bytesPerPixel == 3;
            // On a 64-byte line, as the document's blocks are, so that the
            // passes that write them around the cache on large planes do.
            const std::size_t keptCount = grey.size() / 3;
            std::vector<std::uint8_t> keptBlock(keptCount + 64, 0x5A);
            std::uint8_t* const keptBytes =
                keptBlock.data() + (64 - reinterpret_cast<std::uintptr_t>(keptBlock.data()) % 64);
            KeptLevels kept{keptBytes, false};
            // The black pixels kept as bits as well, as the document keeps
            // them, in every layout of three-byte pixels.
            const Bits expectedBits = BlackBitsOf(expected, s);
            Bits words = UnfilledBits(s);
            KeptBits bits{words.data(), nullptr, false};
            for (const bool filled : {false, true}) {
                LaidPlane keeping = LayOut(Scratch(grey), geometry);
                Painted keptPainted = Unpainted(s);
                EXPECT_EQ(planes::Binarize(kMethods[method - 1], geometry, levels.data(),
                                           keeping.data(), keptPainted.data(), &kept, &bits),
                          -1);
                EXPECT_TRUE(SameInLayout(expected, keeping))
                    << "method " << method << ", levels kept " << (filled ? "read" : "written");
                ExpectSamePixels(thenPainted, keptPainted, s);
                EXPECT_EQ(kept.filled, keeps) << "method " << method;
                EXPECT_EQ(bits.filled, keeps) << "method " << method;
                if (keeps) {
                    EXPECT_EQ(words, expectedBits) << "method " << method;
                }
                std::fill(words.begin(), words.end(), kUnfilledWord);
            }
            // Without the paint, whose chunks the runs otherwise come in.
            LaidPlane unpainted = LayOut(Scratch(grey), geometry);
            EXPECT_EQ(planes::Binarize(kMethods[method - 1], geometry, levels.data(),
                                       unpainted.data(), nullptr, nullptr, &bits),
                      -1);
            EXPECT_TRUE(SameInLayout(expected, unpainted)) << "method " << method << ", bits";
            if (keeps) {
                EXPECT_EQ(words, expectedBits) << "method " << method << ", unpainted";
            }
            for (std::size_t i = 0; keeps && i < keptCount; ++i) {
                ASSERT_EQ(keptBytes[i], grey[3 * i + 2]) << "method " << method << ", level " << i;
            }
            // A binarization over the grey plane itself leaves no levels kept.
            // Its bits are kept all the same.
            LaidPlane overKept = levels;
            std::fill(words.begin(), words.end(), kUnfilledWord);
            EXPECT_EQ(planes::Binarize(kMethods[method - 1], geometry, overKept.data(),
                                       overKept.data(), nullptr, &kept, &bits),
                      -1);
            EXPECT_TRUE(SameInLayout(expected, overKept)) << "method " << method << " over kept";
            EXPECT_FALSE(kept.filled) << "method " << method;
            if (keeps) {
                EXPECT_EQ(words, expectedBits) << "method " << method << " over kept";
            }

            // Written over the grey plane itself, the result is the same.
            LaidPlane paintedLevels = levels;
            Painted paintedInPlace = Unpainted(s);
            EXPECT_EQ(painting[method - 1](geometry, paintedLevels.data(), paintedLevels.data(),
                                           paintedInPlace.data()),
                      -1);
            EXPECT_TRUE(SameInLayout(expected, paintedLevels))
                << "method " << method << " in place, painting";
            ExpectSamePixels(thenPainted, paintedInPlace, s);
            methods[method - 1](levels.data());
            EXPECT_TRUE(SameInLayout(expected, levels)) << "method " << method << " in place";
        },
        layouts);
    g_pGrey = nullptr;
}

void ExpectHistogramMatches(const Plane& grey, Size s) {
    std::array<std::int32_t, 256> counts{};
    for (std::size_t at = 0; at < grey.size(); at += 3) ++counts[grey[at + 2]];
    InEveryLayout(s.width, s.height, [&](const ImageGeometry& g) {
        const LaidPlane plane = LayOut(grey, g);
        const LuminanceHistogram histogram = ComputeLuminanceHistogram(
            plane.data(), g.width, g.height, g.bytesPerPixel, g.rowStride);
        EXPECT_EQ(histogram.counts, counts);
        EXPECT_EQ(histogram.largest, *std::max_element(counts.begin(), counts.end()));
    });
}

// The shape operation `operation` (1 Shrink, 2 Expand, 3 RemoveNoise).
void ExpectShapeMatches(const Plane& source, Size s, std::int32_t operation,
                        std::span<const PlaneLayout> layouts = kPlaneLayouts) {
    std::int32_t (*const operations[])(const std::uint8_t*, std::uint8_t*) = {Shrink, Expand,
                                                                              RemoveNoise};
    const Plane expected = plain::Shape(source, s, operation);
    InEveryLayout(
        s.width, s.height,
        [&](const ImageGeometry& geometry) {
            const LaidPlane from = LayOut(source, geometry);
            LaidPlane to = LayOut(Scratch(source), geometry);
            operations[operation - 1](from.data(), to.data());
            EXPECT_TRUE(SameInLayout(expected, to)) << "operation " << operation;

            // A shape command's one pass: the result in both planes, and painted.
            LaidPlane over = from;
            LaidPlane showing = LayOut(Scratch(source), geometry);
            Painted painted = Unpainted(s);
            EXPECT_EQ(planes::ShapeShowing(static_cast<NeighbourOperation>(operation - 1), geometry,
                                           over.data(), showing.data(), painted.data()),
                      -1);
            EXPECT_TRUE(SameInLayout(expected, showing))
                << "operation " << operation << ", showing";
            EXPECT_TRUE(SameInLayout(expected, over))
                << "operation " << operation << ", over source";
            ExpectSamePixels(PaintedByPaintPlane(showing, s), painted, s);

            // With the source's black pixels kept as bits, the same from the
            // bits alone, and the result's bits left in their place; with
            // them not filled, the bits of a shrink's or an expansion's
            // result where the rows lie back to back, and none elsewhere.
            if (geometry.bytesPerPixel != 3 || !TwoLevel(source)) return;
            for (const bool filled : {true, false}) {
                Bits words = BlackBitsOf(source, s);
                Bits spare = UnfilledBits(s);
                KeptBits bits{words.data(), spare.data(), filled};
                LaidPlane overBits = from;
                LaidPlane showingBits = LayOut(Scratch(source), geometry);
                Painted paintedBits = Unpainted(s);
                EXPECT_EQ(planes::ShapeShowing(static_cast<NeighbourOperation>(operation - 1),
                                               geometry, overBits.data(), showingBits.data(),
                                               paintedBits.data(), &bits),
                          -1);
                const std::string path = filled ? ", from bits" : ", bits not filled";
                EXPECT_TRUE(SameInLayout(expected, showingBits))
                    << "operation " << operation << path;
                EXPECT_TRUE(SameInLayout(expected, overBits)) << "operation " << operation << path;
                ExpectSamePixels(painted, paintedBits, s);
                const bool keeps = filled || (operation != 3 && PackedRows(geometry));
                EXPECT_EQ(bits.filled, keeps) << "operation " << operation << path;
                if (bits.filled) {
                    EXPECT_EQ(bits.words, spare.data());
                    EXPECT_EQ(spare, BlackBitsOf(expected, s)) << "operation " << operation << path;
                }
            }
        },
        layouts);
}

void ExpectPaintMatches(const Plane& plane, Size s,
                        std::span<const PlaneLayout> layouts = kPlaneLayouts) {
    const Painted expected = plain::Paint(plane);
    InEveryLayout(
        s.width, s.height,
        [&](const ImageGeometry& geometry) {
            const LaidPlane laid = LayOut(plane, geometry);
            ExpectSamePixels(expected, PaintedByPaintPlane(laid, s), s);

            // The paint that copies as it goes: the same pixels, and the copy
            // holds the plane's pixel bytes and leaves every other byte alone.
            Painted paintedCopying = Unpainted(s);
            LaidPlane copy = LayOut(Scratch(plane), geometry);
            PaintPlaneCopying(laid.data(), geometry, paintedCopying.data(), copy.data());
            ExpectSamePixels(expected, paintedCopying, s);
            EXPECT_TRUE(SameInLayout(plane, copy));

            // The white of a pane with no result: every pixel, from a start
            // that no streaming store may take, as a white plane is painted.
            Painted white(paintedCopying.size() + 2, 0x5A5A5A5Au);
            PaintWhite(geometry, white.data() + 1);
            EXPECT_EQ(white.front(), 0x5A5A5A5Au);
            EXPECT_EQ(white.back(), 0x5A5A5A5Au);
            ExpectSamePixels(plain::Paint(Plane(plane.size(), kWhite)),
                             Painted(white.begin() + 1, white.end() - 1), s);
        },
        layouts);
}

TEST_P(FastForms, GreyConversionsMatchThePlainReading) {
    std::mt19937 random(11);
    for (const Size s : kSizes) {
        for (std::int32_t kind = 0; kind < 4; ++kind) {
            Plane colour = Random(s, random, 3);
            // Half the planes in a narrow band of bytes: a stretch over a span
            // shorter than 255, where each step of value is more than a level.
            if (kind % 2 == 1) {
                for (std::uint8_t& byte : colour) byte = static_cast<std::uint8_t>(100 + byte % 23);
            }
            for (std::int32_t method = 1; method <= 4; ++method) {
                ExpectGreyMatches(colour, s, method);
            }
        }
    }
}

// A pixel whose colour sum (method 2) or weighted sum (method 4) is `value`.
std::array<std::uint8_t, 3> PixelOfValue(std::int32_t method, std::int32_t value) {
    if (method == 2) {
        const std::int32_t blue = std::min(value, 255);
        const std::int32_t green = std::min(value - blue, 255);
        return {static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                static_cast<std::uint8_t>(value - blue - green)};
    }
    const std::int32_t green = std::min(value / 6, 255);
    const std::int32_t blue = std::min((value - 6 * green) / 3, 255);
    return {static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
            static_cast<std::uint8_t>(value - 6 * green - 3 * blue)};
}

// Every range a stretch can divide by, with every value in it: one row per
// range holding smallest, smallest + 1, ..., smallest + range.
TEST_P(FastForms, StretchedLevelsAreExactForEveryRangeAndValue) {
    for (const std::int32_t method : {2, 4}) {
        const std::int32_t largest = method == 2 ? 765 : 2550;
        for (std::int32_t range = 1; range <= largest; ++range) {
            SCOPED_TRACE(testing::Message() << "method " << method << ", range " << range);
            const std::int32_t smallest = range * 7 % (largest - range + 1);
            const Size s{range + 1, 1};
            Plane colour;
            for (std::int32_t value = smallest; value <= smallest + range; ++value) {
                const auto pixel = PixelOfValue(method, value);
                colour.insert(colour.end(), pixel.begin(), pixel.end());
            }
            ExpectGreyMatches(colour, s, method);
            if (HasFailure()) return;
        }
    }
}

// Grey levels close to one value, so that the window means and the levels
// straddle the hysteresis bounds and long chains of pixels follow their left
// neighbour.
Plane NearlyFlatGrey(Size s, std::mt19937& random) {
    Plane grey(static_cast<std::size_t>(s.width) * s.height * 3);
    std::uniform_int_distribution<std::int32_t> level(116, 124);
    for (std::size_t at = 0; at < grey.size(); at += 3) {
        plain::Set(grey, at, static_cast<std::uint8_t>(level(random)));
    }
    return grey;
}

TEST_P(FastForms, BinarizationsAndHistogramMatchThePlainReading) {
    std::mt19937 random(12);
    // Beyond kSizes: rows longer than the 64 pixels the hysteresis chain
    // takes at a time, by a word and by a part of one.
    std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
    sizes.insert(sizes.end(), {{64, 12}, {128, 7}, {200, 23}});
    for (const Size s : sizes) {
        for (const Plane& grey :
             {plain::Grey(Random(s, random, 3), s, 1), NearlyFlatGrey(s, random)}) {
            for (std::int32_t method = 1; method <= 3; ++method) {
                ExpectBinarizationMatches(grey, s, method);
            }
            ExpectHistogramMatches(grey, s);
        }
    }
}

// The batch threshold guesses the median from a sample of rows and then
// counts the levels around the guess. On these planes one row in four holds
// level L and the others L + d, so that a guess from rows of either kind
// misses the median by up to six levels either way, at the ends of the
// level range too: where the counted levels hold the median and where it
// lies outside them, the threshold is the whole histogram's, and the
// binarization the plain one.
TEST_P(FastForms, BatchThresholdIsTheMedianWhereverTheGuessFalls) {
    const Size s{41, 256};
    for (const std::int32_t level : {0, 3, 100, 251, 253, 255}) {
        for (std::int32_t shift = -6; shift <= 6; ++shift) {
            Plane grey(static_cast<std::size_t>(s.width) * s.height * 3);
            for (std::int32_t row = 0; row < s.height; ++row) {
                const std::int32_t rowLevel =
                    std::clamp(level + (row % 4 == 2 ? 0 : shift), 0, 255);
                for (std::int32_t column = 0; column < s.width; ++column) {
                    plain::Set(grey, plain::At(s, row, column),
                               static_cast<std::uint8_t>(rowLevel));
                }
            }
            const std::int32_t expected = plain::BatchThreshold(grey);
            InEveryLayout(s.width, s.height, [&](const ImageGeometry& geometry) {
                const LaidPlane laid = LayOut(grey, geometry);
                EXPECT_EQ(planes::BatchThreshold(geometry, laid.data()), expected)
                    << "level " << level << ", shift " << shift;
            });
            // The counting pass keeps the levels where asked, also where the
            // whole histogram decides after it.
            ExpectBinarizationMatches(grey, s, 1);
        }
    }
}

// The thinnings that paint as they go: ThinIntoBoth leaves `once` in both
// planes and ThinToStable `stable`, and each paints what PaintPlane makes of
// it. Given blocks for the black bits, the same planes and paint, and the
// result's bits left in the first block wherever the rows lie back to back
// and every pixel of the result is black or white, and none elsewhere.
void ExpectThinningPaints(const Plane& input, Size s, const Plane& once, const Plane& stable,
                          const std::string& what, std::span<const PlaneLayout> layouts) {
    using PaintingThinning = std::int32_t (*)(const ImageGeometry&, std::uint8_t*, std::uint8_t*,
                                              std::uint32_t*, KeptBits*);
    struct Thinning {
        const char* name;
        PaintingThinning thin;
        const Plane& result;
    };
    const Thinning thinnings[] = {{"ThinIntoBoth", planes::ThinIntoBoth, once},
                                  {"ThinToStable", planes::ThinToStable, stable}};
    // Bits given as well: blocks to keep the result's in, and, for a picture
    // of black and white pixels alone, the input's black pixels there to
    // begin with, as the document keeps them, which the sweeps may read
    // instead of the first plane.
    enum class Given { kNoBits, kBlocks, kInputBits };
    const bool pure = BlackAndWhitePixelsAlone(input);
    for (const Thinning& thinning : thinnings) {
        const bool keeps = TwoLevel(thinning.result) && s.height >= 3;
        for (const Given given : {Given::kNoBits, Given::kBlocks, Given::kInputBits}) {
            if (given == Given::kInputBits && !pure) continue;
            const bool withBits = given != Given::kNoBits;
            InEveryLayout(
                s.width, s.height,
                [&](const ImageGeometry& geometry) {
                    const bool filled = given == Given::kInputBits;
                    Bits words = filled ? BlackBitsOf(input, s) : UnfilledBits(s);
                    Bits spare = UnfilledBits(s);
                    KeptBits bits{words.data(), spare.data(), filled};
                    LaidPlane first = LayOut(input, geometry);
                    LaidPlane second = LayOut(Scratch(input), geometry);
                    Painted painted = Unpainted(s);
                    EXPECT_EQ(thinning.thin(geometry, first.data(), second.data(), painted.data(),
                                            withBits ? &bits : nullptr),
                              -1);
                    const std::string path =
                        std::string(thinning.name) + (filled     ? " from the input's bits, "
                                                      : withBits ? " keeping bits, "
                                                                 : " painting, ");
                    EXPECT_TRUE(SameInLayout(thinning.result, first))
                        << path << "first plane, " << what;
                    EXPECT_TRUE(SameInLayout(thinning.result, second))
                        << path << "second plane, " << what;
                    ExpectSamePixels(PaintedByPaintPlane(second, s), painted, s);
                    if (!withBits) return;
                    EXPECT_EQ(bits.filled,
                              keeps && PackedRows(geometry) && KeptBitWords(geometry) != 0)
                        << path << what;
                    if (bits.filled) {
                        EXPECT_EQ(bits.words, spare.data()) << path << what;
                        EXPECT_EQ(spare, BlackBitsOf(thinning.result, s)) << path << what;
                    }
                },
                layouts);
        }
    }
}

// What the thinnings without a surface leave in the second plane of the
// packed layout, for planes too large for the plain reading. One sweep comes
// from Thin, which copies each row into the second plane as it reads it,
// where ThinIntoBoth copies it from the first once done on planes beyond the
// cache.
Plane FastThinned(const Plane& input, Size s, bool toStable) {
    const ImageGeometry packed{s.width, s.height, 3, s.width * 3, 0};
    Plane first = input;
    Plane second = Scratch(input);
    if (toStable) {
        planes::ThinToStable(packed, first.data(), second.data());
    } else {
        planes::Thin(packed, first.data(), second.data());
    }
    return second;
}

// Planes large enough for the operations to split their rows over two
// threads: the spans, counts and planes are those of one pass, with the windows
// and neighbourhoods that cross the middle row read whole. In place, the
// binarizations stay on one thread and give the same planes.
TEST_P(FastForms, LargePlanesGiveTheResultOfOnePass) {
    std::mt19937 random(13);
    const Size s{1100, 1000};
    // Colours in a narrow band but for the darkest pixel, in the upper half,
    // and the lightest, in the lower: the stretch needs both halves' extremes.
    Plane colour = Random(s, random, 3);
    for (std::uint8_t& byte : colour) byte = static_cast<std::uint8_t>(100 + byte % 23);
    plain::Set(colour, plain::At(s, 10, 20), 0);
    plain::Set(colour, plain::At(s, 900, 30), 255);
    for (std::int32_t method = 1; method <= 4; ++method) ExpectGreyMatches(colour, s, method);
    ExpectPaintMatches(colour, s);

    const Plane grey = NearlyFlatGrey(s, random);
    for (std::int32_t method = 1; method <= 3; ++method) ExpectBinarizationMatches(grey, s, method);
    ExpectHistogramMatches(grey, s);

    const Plane source = Random(s, random, 1);
    for (std::int32_t operation = 1; operation <= 3; ++operation) {
        ExpectShapeMatches(source, s, operation);
    }
    // Two halves of a sweep, each painting only its own rows.
    const Plane binary = Random(s, random, 1);
    ExpectThinningPaints(binary, s, FastThinned(binary, s, false), FastThinned(binary, s, true),
                         "large", std::span(kPlaneLayouts).first(1));
}

// Planes too large for the last-level cache, where the operations fetch the
// next rows between slices of a row and write their results and paints
// around the cache; in the packed layout, the one that takes that path. Its
// rows start at every place within a 32-byte line.
TEST_P(FastForms, OperationsBeyondTheCacheMatchThePlainReading) {
    std::mt19937 random(14);
    const Size s{2500, 2300};  // two planes of 17.25 MB
    const auto packed = std::span(kPlaneLayouts).first(1);
    const Plane colour = Random(s, random, 3);
    ExpectPaintMatches(colour, s, packed);
    for (std::int32_t method = 1; method <= 4; ++method) {
        ExpectGreyMatches(colour, s, method, packed);
    }
    const Plane source = Random(s, random, 1);
    for (std::int32_t operation = 1; operation <= 3; ++operation) {
        ExpectShapeMatches(source, s, operation, packed);
    }
    const Plane grey = NearlyFlatGrey(s, random);
    for (std::int32_t method = 1; method <= 3; ++method) {
        ExpectBinarizationMatches(grey, s, method, packed);
    }
    ExpectThinningPaints(source, s, FastThinned(source, s, false), FastThinned(source, s, true),
                         "beyond the cache", packed);
}

// What is written or painted around the cache holds the bytes written
// through it, from every place in a 32-byte line and for rows shorter than
// the part before the first whole line, and the bytes around it stay.
TEST_P(FastForms, RowsWrittenPastTheCacheHoldTheSameBytes) {
    std::mt19937 random(15);
    constexpr std::size_t kMost = 300;
    Plane levels(kMost);
    Plane pixels(3 * kMost);
    for (std::uint8_t& level : levels) level = static_cast<std::uint8_t>(random());
    for (std::uint8_t& byte : pixels) byte = static_cast<std::uint8_t>(random());
    using Bytes = std::array<std::uint8_t, 32 + 3 * kMost + 32>;
    using Pixels = std::array<std::uint32_t, 8 + kMost + 8>;
    for (std::size_t start = 0; start < 32; ++start) {
        for (const std::size_t count : {0, 1, 10, 31, 32, 33, 64, 100, 300}) {
            SCOPED_TRACE(testing::Message() << "from byte " << start << ", " << count << " pixels");
            alignas(32) Bytes through;
            alignas(32) Bytes past;
            through.fill(7);
            past.fill(7);
            WriteLevels(levels.data(), through.data() + start, count);
            WriteLevelsPastCache(levels.data(), past.data() + start, count);
            FinishWritingPastCache();
            EXPECT_EQ(through, past) << "levels";
            std::memcpy(through.data() + start, pixels.data(), 3 * count);
            CopyPastCache(pixels.data(), past.data() + start, 3 * count);
            FinishWritingPastCache();
            EXPECT_EQ(through, past) << "copy";
            if (start % 4 != 0) continue;
            alignas(32) Pixels paintedThrough{};
            alignas(32) Pixels paintedPast{};
            std::uint32_t* const first = paintedPast.data() + start / 4;
            PaintLevels(levels.data(), paintedThrough.data() + start / 4, count);
            PaintLevelsPastCache(levels.data(), first, count);
            FinishWritingPastCache();
            EXPECT_EQ(paintedThrough, paintedPast) << "painted levels";
            PaintPixels(pixels.data(), paintedThrough.data() + start / 4, count);
            PaintPixelsPastCache(pixels.data(), first, count);
            FinishWritingPastCache();
            EXPECT_EQ(paintedThrough, paintedPast) << "painted pixels";
            std::fill_n(paintedThrough.data() + start / 4, count, 0xffffffffu);
            FillPastCache(first, count, 0xffffffffu);
            FinishWritingPastCache();
            EXPECT_EQ(paintedThrough, paintedPast) << "filled";
        }
    }
}

// Every window sum the local means can meet, divided by every pixel count the
// multiplication serves (windows of six rows or more), against the plain
// division.
TEST(FastFormArithmetic, WindowDivisionIsExactOverTheWholeRange) {
    std::int32_t wrong = 0;
    for (std::uint32_t count = kMinWindowPixels; count <= kMaxWindowPixels; ++count) {
        const std::uint16_t reciprocal = WindowReciprocal(count);
        for (std::uint32_t sum = 0; sum <= 255 * count; ++sum) {
            if (WindowDivide(static_cast<std::uint16_t>(sum), reciprocal) != sum / count) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The same for the windows the image's sides clip, which take the 32-bit
// form: every count a window can have, from a single pixel up.
TEST(FastFormArithmetic, ClippedWindowDivisionIsExactOverTheWholeRange) {
    std::int32_t wrong = 0;
    for (std::uint32_t count = 1; count <= kMaxWindowPixels; ++count) {
        for (std::uint32_t sum = 0; sum <= 255 * count; ++sum) {
            if (ClippedWindowDivide(sum, count) != sum / count) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_P(FastForms, ShapeOperationsMatchThePlainReading) {
    std::mt19937 random(13);
    // Beyond kSizes: rows longer than the 4096 columns a strip takes, so a
    // strip's edge columns come from its neighbours.
    std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
    sizes.push_back({4099, 4});
    // Rows of whole words of bits, and of a word and a part.
    sizes.push_back({128, 7});
    sizes.push_back({200, 5});
    for (const Size s : sizes) {
        for (std::int32_t kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(testing::Message() << "kind " << kind);
            const Plane source = Random(s, random, kind);
            for (std::int32_t operation = 1; operation <= 3; ++operation) {
                ExpectShapeMatches(source, s, operation);
            }
            InEveryLayout(s.width, s.height, [&](const ImageGeometry& g) {
                const LaidPlane from = LayOut(source, g);
                LaidPlane copy = LayOut(Scratch(source), g);
                CopyPlane(from.data(), copy.data(), g.width, g.height, g.bytesPerPixel,
                          g.rowStride);
                EXPECT_TRUE(SameInLayout(source, copy)) << "copy";
            });
        }
    }
}

TEST_P(FastForms, PaintingMatchesThePlainReading) {
    std::mt19937 random(17);
    for (const Size s : kSizes) ExpectPaintMatches(Random(s, random, 3), s);
}

// Thin, ThinToStable and ThinIntoBoth, both planes, and one sweep on its own
// from a state that is not yet stable, in the layouts given; and the
// thinnings that paint.
void ExpectThinningMatches(const Plane& input, Size s, const std::string& what,
                           std::span<const PlaneLayout> layouts = kPlaneLayouts) {
    Plane stable;
    for (const bool toStable : {false, true}) {
        const std::pair<Plane, Plane> planes = plain::Thin(input, s, toStable);
        if (toStable) stable = planes.second;
        const char* name = toStable ? "ThinToStable" : "Thin";
        InEveryLayout(
            s.width, s.height,
            [&](const ImageGeometry& geometry) {
                LaidPlane first = LayOut(input, geometry);
                LaidPlane second = LayOut(Scratch(input), geometry);
                (toStable ? ThinToStable : Thin)(first.data(), second.data());
                EXPECT_TRUE(SameInLayout(planes.first, first)) << name << ", first plane, " << what;
                EXPECT_TRUE(SameInLayout(planes.second, second))
                    << name << ", second plane, " << what;
            },
            layouts);
    }
    const Plane thinned = plain::Thin(input, s, false).second;
    InEveryLayout(
        s.width, s.height,
        [&](const ImageGeometry& geometry) {
            LaidPlane first = LayOut(input, geometry);
            LaidPlane second = LayOut(Scratch(input), geometry);
            ThinIntoBoth(first.data(), second.data());
            EXPECT_TRUE(SameInLayout(thinned, first)) << "ThinIntoBoth, first plane, " << what;
            EXPECT_TRUE(SameInLayout(thinned, second)) << "ThinIntoBoth, second plane, " << what;
        },
        layouts);
    ExpectThinningPaints(input, s, thinned, stable, what, layouts);
    Plane plainTest = Scratch(input);
    Plane plainResult = input;
    const std::int32_t plainRemoved = plain::Sweep(plainTest, plainResult, s);
    InEveryLayout(
        s.width, s.height,
        [&](const ImageGeometry& g) {
            LaidPlane test = LayOut(Scratch(input), g);
            LaidPlane result = LayOut(input, g);
            EXPECT_EQ(ThinSweep(test.data(), result.data(), g.width, g.height, g.bytesPerPixel,
                                g.rowStride),
                      plainRemoved)
                << what;
            EXPECT_TRUE(SameInLayout(plainTest, test)) << "ThinSweep test plane, " << what;
            EXPECT_TRUE(SameInLayout(plainResult, result)) << "ThinSweep result plane, " << what;
        },
        layouts);
}

TEST_P(FastForms, ThinningMatchesThePlainReadingOnRandomPlanes) {
    std::mt19937 random(14);
    // Beyond kSizes: rows of more than the 64 words a sweep looks for
    // removals in at a time.
    std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
    sizes.push_back({64 * 64 + 70, 6});
    for (const Size s : sizes) {
        for (std::int32_t kind = 0; kind < 4; ++kind) {
            ExpectThinningMatches(Random(s, random, kind), s, "kind " + std::to_string(kind));
        }
    }
}

TEST_P(FastForms, ThinningMatchesThePlainReadingOnTheWorkedExamples) {
    const TestPlane examples[] = {
        PlaneFromText({"....", ".##.", ".##.", "...."}),
        FilledPlane(5, 5, kBlack),
        PlaneFromText({".......", ".#####.", ".#####.", ".#####.", "......."}),
        PlaneFromText({".....", "..#..", ".#.#.", "..#..", "....."}),
        PlaneFromText(
            {".......", "...#...", "...#...", ".#####.", "...#...", "...#...", "......."}),
        FilledPlane(40, 3, kBlack),
        FilledPlane(61, 47, kBlack),
    };
    for (const TestPlane& example : examples) {
        ExpectThinningMatches(example.bytes, {example.width, example.height},
                              PlaneToText(example.data(), example.width, example.height));
    }
}

// A thick figure that needs many sweeps and a noisy one that keeps many
// pixels pending at once, where a fast form that skips pixels would go wrong.
TEST_P(FastForms, ThinningMatchesThePlainReadingOnLargerFigures) {
    const Size s{97, 83};
    Plane disc(static_cast<std::size_t>(s.width) * s.height * 3, 255);
    std::mt19937 random(15);
    std::uniform_int_distribution<std::int32_t> percent(0, 99);
    for (std::int32_t r = 0; r < s.height; ++r) {
        for (std::int32_t c = 0; c < s.width; ++c) {
            const std::int32_t dr = r - 40, dc = c - 45;
            if (dr * dr + dc * dc < 36 * 36 && percent(random) < 97)
                plain::Set(disc, plain::At(s, r, c), 0);
        }
    }
    ExpectThinningMatches(disc, s, "noisy disc");
    std::mt19937 speckle(16);
    const Size wide{300, 200};
    for (std::int32_t kind = 0; kind < 3; ++kind) {
        ExpectThinningMatches(Random(wide, speckle, kind), wide,
                              "wide, kind " + std::to_string(kind));
    }
    // Large enough for a sweep to split its rows over two threads, with
    // figures across the middle rows: random ones, and noisy discs centred on
    // every row near the middle. Only packed planes are split; the other
    // layouts take the pixel walk at any size, as above.
    const Size large{1100, 1000};
    Plane discs = Random(large, speckle, 0);
    for (std::int32_t r = 0; r < large.height; ++r) {
        for (std::int32_t c = 0; c < large.width; ++c) {
            const std::int32_t centre = 492 + c / 100;
            const std::int32_t dr = r - centre, dc = c % 100 - 50;
            if (dr * dr + dc * dc < 12 * 12)
                plain::Set(discs, plain::At(large, r, c), percent(random) < 97 ? 0 : 255);
        }
    }
    ExpectThinningMatches(discs, large, "large", std::span(kPlaneLayouts).first(1));
    // Wide enough for thinning until stable to judge its words in two pieces,
    // whose removals next to the other piece wait for the end of each pass.
    const Size twoPieces{2100, 1000};
    ExpectThinningMatches(Random(twoPieces, speckle, 0), twoPieces, "two pieces",
                          std::span(kPlaneLayouts).first(1));
}

}  // namespace
