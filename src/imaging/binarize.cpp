#include "imaging/binarize.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "imaging/bit_bytes.h"
#include "imaging/cache_fetch.h"
#include "imaging/kept_bits.h"
#include "imaging/level_rows.h"
#include "imaging/median_level.h"
#include "imaging/painting_passes.h"
#include "imaging/past_cache.h"
#include "imaging/pixel_lanes_avx2.h"
#include "imaging/row_driver.h"
#include "imaging/window_divide.h"

namespace {

// The window reaches this many rows and columns either side of its centre.
constexpr std::int32_t kReach = 5;

bool Refused(const ImageGeometry& geometry, const std::uint8_t* grey,
             const std::uint8_t* destination) {
    return grey == nullptr || destination == nullptr || !GeometryUsable(geometry);
}

// What a pass does with the kept levels (KeptUse, median_level.h). They are
// kept for three-byte pixels only, whose runs count their pixels as the kept
// levels lie, and not where the pass writes the grey plane itself.
KeptUse KeptUseOf(const KeptLevels* kept, const ImageGeometry& geometry, const std::uint8_t* grey,
                  const std::uint8_t* destination) {
    if (kept == nullptr || kept->levels == nullptr || destination == grey ||
        !PackedPixels(geometry)) {
        return {};
    }
    if (kept->filled) return {kept->levels, nullptr};
    return {nullptr, kept->levels};
}

// After the pass: the levels it wrote are kept, and a grey plane that the pass
// wrote over has none.
void MarkKept(KeptLevels* kept, bool wrote, const std::uint8_t* grey,
              const std::uint8_t* destination) {
    if (kept == nullptr) return;
    if (wrote) kept->filled = true;
    if (destination == grey) kept->filled = false;
}

void CopyBytes(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes) {
    std::memcpy(to, from, bytes);
}

void SetWhite(std::uint8_t* destination, std::ptrdiff_t offset, bool white) {
    SetLevel(destination + offset, white ? kWhite : kBlack);
}

// The number of window rows (or columns) around `centre` within 0..extent-1.
std::int32_t WindowSpan(std::int32_t centre, std::int32_t extent) {
    return std::min(centre + kReach, extent - 1) - std::max(centre - kReach, 0) + 1;
}

constexpr std::int32_t kWindowSide = 2 * kReach + 1;

// sums[i] += entering[i] - leaving[i]: the column sums of the window moved down
// a row. Wrapping 16-bit arithmetic is exact, as every sum stays within 255 * 11.
TESSILO_VECTOR_CLONES void MoveColumnSums(std::uint16_t* __restrict sums,
                                          const std::uint8_t* __restrict entering,
                                          const std::uint8_t* __restrict leaving,
                                          std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        sums[i] = static_cast<std::uint16_t>(sums[i] + entering[i] - leaving[i]);
    }
}

// The sum of padded[i..i+10], the window's column sums around pixel i.
[[gnu::always_inline]] inline std::uint16_t WindowSum(const std::uint16_t* padded, std::size_t i) {
    std::uint16_t sum = 0;
    for (std::int32_t k = 0; k < kWindowSide; ++k) {
        sum = static_cast<std::uint16_t>(sum + padded[i + k]);
    }
    return sum;
}

// means[i] = the window sum around pixel i divided by the pixel count whose
// reciprocal is given; padded holds kReach zero columns either side.
TESSILO_VECTOR_CLONES void InteriorMeans(const std::uint16_t* __restrict padded,
                                         std::uint8_t* __restrict means, std::size_t count,
                                         std::uint16_t reciprocal) {
    for (std::size_t i = 0; i < count; ++i) {
        means[i] = WindowDivide(WindowSum(padded, i), reciprocal);
    }
}

// white[i] = the local decision of pixel i, white where its level is at
// least its mean, with the mean taken as InteriorMeans does and never stored.
TESSILO_VECTOR_CLONES void InteriorDecisions(const std::uint16_t* __restrict padded,
                                             const std::uint8_t* __restrict levels,
                                             std::uint8_t* __restrict white, std::size_t count,
                                             std::uint16_t reciprocal) {
    for (std::size_t i = 0; i < count; ++i) {
        white[i] = levels[i] >= WindowDivide(WindowSum(padded, i), reciprocal) ? kWhite : kBlack;
    }
}

// Means and levels of each row in turn, from a first row down. Per column it
// keeps the sum over the window's rows, moved down by adding the row that
// enters and subtracting the one that leaves; then it adds 11 of those sums
// around each pixel and divides by the window's pixel count, as LocalMean
// does (two divisions that each round down give the same as one by their
// product). Each row's levels are read once, when they enter the window,
// into a ring of the window's rows; a row is written only after it entered,
// so a destination that is the grey plane itself gets the same result.
class LocalMeanRows {
   public:
    // For the rows from `firstRow` down, with `scratchRows` rows of bytes for
    // the caller, each a whole number of 64-byte words long and zero past the
    // width until the caller writes there.
    // Given `kept`, the grey plane's levels a byte a pixel (KeptLevels), the
    // rows are read there in place of the grey plane, and no ring is filled.
    LocalMeanRows(const ImageGeometry& geometry, const std::uint8_t* grey, const std::uint8_t* kept,
                  std::size_t scratchRows, std::int32_t firstRow)
        : m_geometry(geometry),
          m_grey(grey),
          m_kept(kept),
          m_width(static_cast<std::size_t>(geometry.width)),
          m_readBytes(kept != nullptr ? 1 : static_cast<std::size_t>(geometry.bytesPerPixel)),
          m_fetchAhead(WorthFetchingAhead(PlaneSpanBytes(geometry))),
          m_scratchWidth((m_width + 63) / 64 * 64),
          m_next(firstRow),
          m_padded(m_width + 2 * kReach, 0),
          m_rows((kRingRows + 1) * m_width + scratchRows * m_scratchWidth, 0) {
        // The window of the row above the first, which Advance moves down:
        // every row it holds is read, the one that leaves it first included.
        const std::int32_t end = std::min(firstRow + kReach, geometry.height);
        for (std::int32_t row = std::max(firstRow - kReach - 1, 0); row < end; ++row) {
            ReadRow(row);
            MoveColumnSums(ColumnSums(), Levels(row), Zeros(), m_width);
        }
    }

    // Whether `row` is the one below the last, so that a piece of rows that
    // starts there goes on with this window instead of reading another.
    bool Continues(std::int32_t row) const { return row == m_next; }

    // Moves the window to `row` and hands its means to `out`: those of the
    // columns the window covers whole a slice at a time, as
    // out.Interior(padded, start, pixels, reciprocal) with the column sums
    // padded from column start - kReach on, and each of the others as
    // out.Clipped(column, mean). Rows must come in order, the first row
    // first.
    template <class Out>
    void Advance(std::int32_t row, Out&& out) {
        const bool enters = row + kReach < m_geometry.height;
        const std::int32_t leaving = row - kReach - 1;
        if (enters) ReadRow(row + kReach);
        if (enters || leaving >= 0) {
            MoveColumnSums(ColumnSums(), enters ? Levels(row + kReach) : Zeros(),
                           leaving >= 0 ? Levels(leaving) : Zeros(), m_width);
        }
        m_next = row + 1;
        const std::int32_t windowRows = WindowSpan(row, m_geometry.height);
        const auto windowPixels = static_cast<std::uint32_t>(kWindowSide * windowRows);
        // A window spans at least kReach + 1 rows, and so at least
        // kMinWindowPixels pixels, unless the image is less high than that.
        const bool interior = windowPixels >= kMinWindowPixels;
        if (interior) {
            // A slice of means at a time, each followed by the fetch of the
            // same pixels of the grey row that the next step reads
            // (cache_fetch.h). The rows written go around the cache on such
            // planes, and are not fetched.
            const std::uint16_t reciprocal = WindowReciprocal(windowPixels);
            NextRows next;
            if (m_fetchAhead && row + kReach + 1 < m_geometry.height) {
                next.read = SourceRow(row + kReach + 1);
            }
            for (std::size_t start = 0; start < m_width; start += kMeanSlice) {
                const std::size_t pixels = std::min(kMeanSlice, m_width - start);
                out.Interior(m_padded.data() + start, start, pixels, reciprocal);
                next.Fetch(start * m_readBytes, pixels * m_readBytes);
            }
        }
        // The columns whose window the image's side clips, and every column
        // of so low an image.
        const std::int32_t width = m_geometry.width;
        const std::int32_t left = std::min(kReach, width);
        for (std::int32_t column = 0; column < width; ++column) {
            if (interior && column == left) column = std::max(left, width - kReach);
            if (column >= width) break;
            std::uint32_t sum = 0;
            for (std::int32_t k = 0; k < kWindowSide; ++k) sum += m_padded[column + k];
            const auto pixels = static_cast<std::uint32_t>(WindowSpan(column, width) * windowRows);
            out.Clipped(column, ClippedWindowDivide(sum, pixels));
        }
    }

    // The levels of a row from the time it enters the window until it leaves.
    const std::uint8_t* Levels(std::int32_t row) {
        return m_kept != nullptr ? SourceRow(row) : RingRow(row);
    }
    std::uint8_t* Scratch(std::size_t index) {
        return m_rows.data() + (kRingRows + 1) * m_width + index * m_scratchWidth;
    }

   private:
    // The window's rows, the one entering and the one leaving.
    static constexpr std::size_t kRingRows = kWindowSide + 1;
    // Pixels of means between two fetches.
    static constexpr std::size_t kMeanSlice = 256;

    // The row of the plane the levels are read from.
    const std::uint8_t* SourceRow(std::int32_t row) const {
        return m_kept != nullptr ? m_kept + static_cast<std::size_t>(row) * m_width
                                 : m_grey + static_cast<std::ptrdiff_t>(row) * m_geometry.rowStride;
    }

    std::uint8_t* RingRow(std::int32_t row) {
        return m_rows.data() + static_cast<std::size_t>(row) % kRingRows * m_width;
    }
    const std::uint8_t* Zeros() { return m_rows.data() + kRingRows * m_width; }
    std::uint16_t* ColumnSums() { return m_padded.data() + kReach; }

    void ReadRow(std::int32_t row) {
        if (m_kept == nullptr) ReadRowLevels(m_geometry, m_grey, row, RingRow(row));
    }

    const ImageGeometry& m_geometry;
    const std::uint8_t* m_grey;
    const std::uint8_t* m_kept;
    std::size_t m_width;
    std::size_t m_readBytes;  // of a pixel in the plane the levels are read from
    bool m_fetchAhead;
    std::size_t m_scratchWidth;
    std::int32_t m_next;
    std::vector<std::uint16_t> m_padded;
    std::vector<std::uint8_t> m_rows;
};

// The means of a row, as LocalMeanRows hands them over, into `means`.
struct MeansInto {
    std::uint8_t* means;

    void Interior(const std::uint16_t* padded, std::size_t start, std::size_t pixels,
                  std::uint16_t reciprocal) const {
        InteriorMeans(padded, means + start, pixels, reciprocal);
    }
    void Clipped(std::int32_t column, std::uint8_t mean) const { means[column] = mean; }
};

// The local decisions of a row from its means, into `white`.
struct DecisionsInto {
    const std::uint8_t* levels;
    std::uint8_t* white;

    void Interior(const std::uint16_t* padded, std::size_t start, std::size_t pixels,
                  std::uint16_t reciprocal) const {
        InteriorDecisions(padded, levels + start, white + start, pixels, reciprocal);
    }
    void Clipped(std::int32_t column, std::uint8_t mean) const {
        white[column] = levels[column] >= mean ? kWhite : kBlack;
    }
};

// In place too: each pixel's level is read before its bytes are written.
TESSILO_VECTOR_CLONES void ThresholdRun(const std::uint8_t* grey, std::uint8_t* destination,
                                        std::size_t count, std::uint8_t threshold) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t level = grey[3 * i + 2] >= threshold ? kWhite : kBlack;
        destination[3 * i] = level;
        destination[3 * i + 1] = level;
        destination[3 * i + 2] = level;
    }
}

// The same from levels a byte a pixel.
TESSILO_VECTOR_CLONES void ThresholdLevels(const std::uint8_t* __restrict levels,
                                           std::uint8_t* __restrict destination, std::size_t count,
                                           std::uint8_t threshold) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t level = levels[i] >= threshold ? kWhite : kBlack;
        destination[3 * i] = level;
        destination[3 * i + 1] = level;
        destination[3 * i + 2] = level;
    }
}

// White where the grey level is at least `threshold`, black elsewhere; the
// levels read from the kept ones where `use` says so, or kept as they are
// read. Where `bits` is given, the black pixels are kept there too, from runs
// of a row each that start on a multiple of 32 columns (RowRuns::kEachRow,
// every vector form's step and the paint's chunk being such multiples).
struct ThresholdRule {
    const std::uint8_t* grey;
    std::uint8_t* destination;
    std::uint8_t threshold;
    KeptUse use;
    std::uint64_t* bits = nullptr;
    std::int32_t width = 0;

    void Plain(const PixelRun& run) const {
        std::uint8_t* to = destination + run.offset;
        if (use.read != nullptr) {
            ThresholdLevels(use.read + run.index, to, run.pixels, threshold);
        } else {
            if (use.fill != nullptr) {
                ReadLevels(grey + run.offset, use.fill + run.index, run.pixels);
            }
            ThresholdRun(grey + run.offset, to, run.pixels, threshold);
        }
        if (bits != nullptr) KeepBlackOfWritten(run, to);
    }

    // The bits of the run's pixels, just written at `written`; the row's
    // padding once the run ends it.
    void KeepBlackOfWritten(const PixelRun& run, const std::uint8_t* written) const {
        if (run.pixels > 0) {
            const auto [row, column] = RowAndColumn(run);
            for (std::size_t first = 0; first < run.pixels; first += 32) {
                std::uint32_t black = 0;
                for (std::size_t i = first; i < std::min(run.pixels, first + 32); ++i) {
                    black |= std::uint32_t{written[3 * i] == kBlack} << (i - first);
                }
                SetBlackBits(row, column + first, black);
            }
        }
        // The vector form may have taken the rest of the row, leaving this run empty.
        const auto count = static_cast<std::size_t>(width);
        const std::size_t end = run.index + run.pixels;
        if (end % count == 0) {
            FinishBlackRow(KeptBitRow(bits, width, static_cast<std::int32_t>(end / count - 1)),
                           count);
        }
    }

    std::pair<std::uint64_t*, std::size_t> RowAndColumn(const PixelRun& run) const {
        const auto count = static_cast<std::size_t>(width);
        const std::size_t row = run.index / count;
        return {KeptBitRow(bits, width, static_cast<std::int32_t>(row)), run.index - row * count};
    }
#if TESSILO_HAS_AVX2_FORMS
    TESSILO_AVX2 std::size_t Vector(const PixelRun& run) const {
        return bits != nullptr ? From<true>(run) : From<false>(run);
    }
    template <bool kBits>
    TESSILO_AVX2 std::size_t From(const PixelRun& run) const {
        if (use.read != nullptr) return Steps<LevelsFrom::kKept, kBits>(run);
        if (use.fill != nullptr) return Steps<LevelsFrom::kGreyKeeping, kBits>(run);
        return Steps<LevelsFrom::kGrey, kBits>(run);
    }

    // 32 pixels a step; in place too, since each step reads its pixels before
    // it writes them. Each source and each choice of bits is compiled on its
    // own, so that no step tests them.
    template <LevelsFrom kFrom, bool kBits>
    TESSILO_AVX2 std::size_t Steps(const PixelRun& run) const {
        const __m256i bound = _mm256_set1_epi8(static_cast<char>(threshold));
        const std::size_t whole = run.InWholeSteps(kLevelGroup);
        std::uint64_t* bitRow = nullptr;
        std::size_t column = 0;
        if constexpr (kBits) std::tie(bitRow, column) = RowAndColumn(run);
        for (std::size_t i = 0; i < whole; i += kLevelGroup) {
            const std::ptrdiff_t at = run.offset + 3 * static_cast<std::ptrdiff_t>(i);
            __m256i levels;
            if constexpr (kFrom == LevelsFrom::kKept) {
                levels = Load32(use.read + run.index + i);
            } else {
                levels = LoadLevels(grey + at);
                if constexpr (kFrom == LevelsFrom::kGreyKeeping) {
                    Store32(use.fill + run.index + i, levels);
                }
            }
            // All ones (white) where level >= threshold, that is max(level, threshold) == level.
            const __m256i white = _mm256_cmpeq_epi8(_mm256_max_epu8(levels, bound), levels);
            StoreTripled(destination + at, white);
            if constexpr (kBits) {
                SetBlackBits(bitRow, column + i,
                             ~static_cast<std::uint32_t>(_mm256_movemask_epi8(white)));
            }
        }
        return whole;
    }
#endif
    // Three-byte pixels come as runs; the kept levels are not used here.
    void Pixel(std::ptrdiff_t offset) const {
        SetWhite(destination, offset, grey[offset + 2] >= threshold);
    }
};

// lenient[i] = 1 where the pixel stays white after a white one (level > M - 3),
// strict[i] = 1 where it turns white after a black one (level > M + 1).
TESSILO_VECTOR_CLONES void HysteresisBounds(const std::uint8_t* __restrict levels,
                                            const std::uint8_t* __restrict means,
                                            std::uint8_t* __restrict lenient,
                                            std::uint8_t* __restrict strict, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // In bytes, so that the loop keeps 32 pixels a vector: level > M - 3
        // is level >= M - 2 with M - 2 held at 0, level > M + 1 is level > M
        // and level != M + 1, false anyway when M is 255.
        const std::uint8_t level = levels[i];
        const std::uint8_t mean = means[i];
        const std::uint8_t floor = mean >= 2 ? static_cast<std::uint8_t>(mean - 2) : 0;
        lenient[i] = level >= floor ? 1 : 0;
        strict[i] = level > mean && level != static_cast<std::uint8_t>(mean + 1) ? 1 : 0;
    }
}

// The chain of a row, starting white: white[i] = strict[i] or (lenient[i] and
// white[i - 1]), strict implying lenient. That is the carry of adding the
// lenient and strict bits of 64 pixels at once, with the previous white as
// the carry in, so a word of pixels takes a few instructions instead of a
// dependent step per pixel. Returns the white bits of the word's pixels and
// leaves the last one's in `carry`.
std::uint64_t ChainWord(std::uint64_t lenient, std::uint64_t strict, std::uint64_t& carry) {
    const std::uint64_t partial = lenient + strict;
    const std::uint64_t sum = partial + carry;
    const std::uint64_t carryOut = (partial < lenient || sum < partial) ? 1 : 0;
    // Bit i of the carries is the white of pixel i - 1.
    const std::uint64_t carries = sum ^ lenient ^ strict;
    carry = carryOut;
    return (carries >> 1) | (carryOut << 63);
}

void HysteresisChain(const std::uint8_t* lenient, const std::uint8_t* strict, std::uint8_t* white,
                     std::size_t words, std::uint64_t& carry) {
    for (std::size_t word = 0; word < words; ++word) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        for (std::size_t byte = 0; byte < 8; ++byte) {
            a |= PackBits(lenient + 64 * word + 8 * byte) << (8 * byte);
            b |= PackBits(strict + 64 * word + 8 * byte) << (8 * byte);
        }
        const std::uint64_t bits = ChainWord(a, b, carry);
        for (std::size_t byte = 0; byte < 8; ++byte) {
            const std::uint64_t spread = kSpreadBits[(bits >> (8 * byte)) & 0xFF];
            std::memcpy(white + 64 * word + 8 * byte, &spread, sizeof spread);
        }
    }
}

// white[i] for the pixels of a row from its levels and means: the chain
// carried from word to word, and the lenient and strict bounds through
// scratch rows where the AVX2 form does not take the pixels.
struct HysteresisRule {
    const std::uint8_t* levels;
    const std::uint8_t* means;
    std::uint8_t* lenient;
    std::uint8_t* strict;
    std::uint8_t* white;
    std::uint64_t carry = 1;  // the row starts white

    void Plain(const PixelRun& run) {
        const std::size_t at = run.index;
        HysteresisBounds(levels + at, means + at, lenient + at, strict + at, run.pixels);
        HysteresisChain(lenient + at, strict + at, white + at, (run.pixels + 63) / 64, carry);
    }
#if TESSILO_HAS_AVX2_FORMS
    // Whole words straight from the levels and means, 64 pixels a step: the
    // bounds as byte compares gathered into bits, the chain, the white bits
    // spread back to bytes.
    TESSILO_AVX2 std::size_t Vector(const PixelRun& run) {
        const __m256i two = _mm256_set1_epi8(2);
        const __m256i one = _mm256_set1_epi8(1);
        const __m256i zero = _mm256_setzero_si256();
        const std::size_t whole = run.InWholeSteps(64);
        for (std::size_t i = run.index; i < run.index + whole; i += 64) {
            std::uint64_t lenientBits = 0;
            std::uint64_t strictBits = 0;
            for (std::size_t half = 0; half < 64; half += 32) {
                const __m256i level = Load32(levels + i + half);
                const __m256i mean = Load32(means + i + half);
                // level >= M - 2 (held at 0), and level - M >= 2, as in HysteresisBounds.
                const __m256i floor = _mm256_subs_epu8(mean, two);
                const __m256i above = _mm256_subs_epu8(_mm256_subs_epu8(level, mean), one);
                const auto lenientHalf = static_cast<std::uint32_t>(
                    _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(level, floor), level)));
                const auto notStrictHalf = static_cast<std::uint32_t>(
                    _mm256_movemask_epi8(_mm256_cmpeq_epi8(above, zero)));
                lenientBits |= std::uint64_t{lenientHalf} << half;
                strictBits |= std::uint64_t{~notStrictHalf} << half;
            }
            const std::uint64_t bits = ChainWord(lenientBits, strictBits, carry);
            Store32(white + i, SpreadBits(static_cast<std::uint32_t>(bits)));
            Store32(white + i + 32, SpreadBits(static_cast<std::uint32_t>(bits >> 32)));
        }
        return whole;
    }
#endif
};

// The pass of both window binarizations: `decide(rows, row)` moves `rows`
// to a row and gives its white levels, which are written into
// `destination` and painted into `painted` unless that is null. The paint
// takes the levels, still in the nearest cache, so that where the planes
// outgrow the cache the rows and the painted pixels can go around it:
// nothing reads them back in this pass. The calling thread takes its pieces
// of rows from the top, one after the other, and so keeps one window across
// them instead of reading the 11 rows of a new one for every piece (a third
// more rows read at 12 megapixels). The second thread takes its pieces from
// the bottom up, each above the last, and starts a window for each: one
// window of its own walking up the rows made the pass a tenth slower, its
// memory then streaming downwards a row at a time.
template <class Decide>
void WriteDecidedRows(const ImageGeometry& geometry, const std::uint8_t* grey,
                      std::uint8_t* destination, std::uint32_t* painted, KeptLevels* kept,
                      std::uint64_t* blackBits, std::size_t scratchRows, Decide decide) {
    const bool pastCache = WorthWritingPastCache(geometry);
    const RowWrite how = pastCache ? RowWrite::kPastCache : RowWrite::kThroughCache;
    const auto paint = pastCache ? PaintLevelsPastCache : PaintLevels;
    const auto copy = pastCache ? CopyPastCache : CopyBytes;
    const auto width = static_cast<std::size_t>(geometry.width);
    const KeptUse use = KeptUseOf(kept, geometry, grey, destination);
    std::array<std::optional<LocalMeanRows>, 2> windows;
    ForRowShares(geometry, destination != grey,
                 [&](std::int32_t worker, std::int32_t firstRow, std::int32_t endRow) {
                     std::optional<LocalMeanRows>& rows = windows[static_cast<std::size_t>(worker)];
                     if (!rows || !rows->Continues(firstRow)) {
                         rows.emplace(geometry, grey, use.read, scratchRows, firstRow);
                     }
                     for (std::int32_t row = firstRow; row < endRow; ++row) {
                         const std::uint8_t* white = decide(*rows, row);
                         const std::size_t first = static_cast<std::size_t>(row) * width;
                         WriteRowLevels(geometry, white, destination, row, how);
                         if (painted != nullptr) paint(white, painted + first, width);
                         if (blackBits != nullptr) {
                             PackBlackRow(white, width, KeptBitRow(blackBits, geometry.width, row));
                         }
                         // Each row is decided once, by one worker, so each
                         // kept row is written once.
                         if (use.fill != nullptr) copy(rows->Levels(row), use.fill + first, width);
                     }
                     if (pastCache) FinishWritingPastCache();
                 });
    MarkKept(kept, use.fill != nullptr, grey, destination);
}

// The passes of the three methods; the refusals are Binarize's.
void BatchPass(const ImageGeometry& geometry, const std::uint8_t* grey, std::uint8_t* destination,
               std::uint32_t* painted, KeptLevels* kept, std::uint64_t* blackBits) {
    KeptUse use = KeptUseOf(kept, geometry, grey, destination);
    const bool writes = use.fill != nullptr;
    // Where the median's counting pass keeps the levels, the threshold reads them.
    const std::int32_t threshold = MedianLevel(geometry, grey, use);
    ThresholdRule rule{grey, destination, static_cast<std::uint8_t>(threshold),
                       use,  blackBits,   geometry.width};
    ForEveryPixelPainting(geometry, rule, destination, painted,
                          blackBits != nullptr ? RowRuns::kEachRow : RowRuns::kJoined);
    MarkKept(kept, writes, grey, destination);
}

void LocalPass(const ImageGeometry& geometry, const std::uint8_t* grey, std::uint8_t* destination,
               std::uint32_t* painted, KeptLevels* kept, std::uint64_t* blackBits) {
    WriteDecidedRows(geometry, grey, destination, painted, kept, blackBits, 1,
                     [&](LocalMeanRows& rows, std::int32_t row) {
                         std::uint8_t* white = rows.Scratch(0);
                         rows.Advance(row, DecisionsInto{rows.Levels(row), white});
                         return white;
                     });
}

void HysteresisPass(const ImageGeometry& geometry, const std::uint8_t* grey,
                    std::uint8_t* destination, std::uint32_t* painted, KeptLevels* kept,
                    std::uint64_t* blackBits) {
    WriteDecidedRows(geometry, grey, destination, painted, kept, blackBits, 4,
                     [&](LocalMeanRows& rows, std::int32_t row) {
                         std::uint8_t* means = rows.Scratch(3);
                         rows.Advance(row, MeansInto{means});
                         HysteresisRule rule{rows.Levels(row), means, rows.Scratch(0),
                                             rows.Scratch(1), rows.Scratch(2)};
                         RunVectorFirst(rule,
                                        PixelRun::Row(static_cast<std::size_t>(geometry.width)));
                         return rule.white;
                     });
}

}  // namespace

std::int32_t LocalMean(std::int32_t height, std::int32_t width, std::int32_t row,
                       std::int32_t column, const std::uint8_t* grey, std::int32_t bytesPerPixel,
                       std::int32_t rowStride) {
    const std::int32_t firstRow = std::max(row - kReach, 0);
    const std::int32_t lastRow = std::min(row + kReach, height - 1);
    const std::int32_t firstColumn = std::max(column - kReach, 0);
    const std::int32_t lastColumn = std::min(column + kReach, width - 1);
    std::int32_t sum = 0;
    for (std::int32_t r = firstRow; r <= lastRow; ++r) {
        for (std::int32_t c = firstColumn; c <= lastColumn; ++c) {
            sum += grey[static_cast<std::ptrdiff_t>(r) * rowStride +
                        static_cast<std::ptrdiff_t>(c) * bytesPerPixel + 2];
        }
    }
    return sum / (lastColumn - firstColumn + 1) / (lastRow - firstRow + 1);
}

std::int32_t planes::BatchThreshold(const ImageGeometry& geometry, const std::uint8_t* grey) {
    if (grey == nullptr || !GeometryUsable(geometry)) return 0;
    return MedianLevel(geometry, grey);
}

std::int32_t planes::Binarize(Binarization method, const ImageGeometry& geometry,
                              const std::uint8_t* grey, std::uint8_t* destination,
                              std::uint32_t* painted, KeptLevels* kept, KeptBits* bits) {
    if (Refused(geometry, grey, destination)) return 0;
    std::uint64_t* blackBits =
        bits != nullptr && bits->words != nullptr && PackedPixels(geometry) ? bits->words : nullptr;
    switch (method) {
        case Binarization::kBatch:
            BatchPass(geometry, grey, destination, painted, kept, blackBits);
            break;
        case Binarization::kLocal:
            LocalPass(geometry, grey, destination, painted, kept, blackBits);
            break;
        case Binarization::kHysteresis:
            HysteresisPass(geometry, grey, destination, painted, kept, blackBits);
            break;
    }
    if (bits != nullptr) bits->filled = blackBits != nullptr;
    return -1;
}

std::int32_t planes::BinarizeBatch(const ImageGeometry& geometry, const std::uint8_t* grey,
                                   std::uint8_t* destination, std::uint32_t* painted) {
    return Binarize(Binarization::kBatch, geometry, grey, destination, painted, nullptr);
}
std::int32_t planes::BinarizeLocal(const ImageGeometry& geometry, const std::uint8_t* grey,
                                   std::uint8_t* destination, std::uint32_t* painted) {
    return Binarize(Binarization::kLocal, geometry, grey, destination, painted, nullptr);
}
std::int32_t planes::BinarizeHysteresis(const ImageGeometry& geometry, const std::uint8_t* grey,
                                        std::uint8_t* destination, std::uint32_t* painted) {
    return Binarize(Binarization::kHysteresis, geometry, grey, destination, painted, nullptr);
}

std::int32_t BatchThreshold() { return planes::BatchThreshold(g_geometry, g_pGrey); }

std::int32_t BinarizeBatch(std::uint8_t* destination) {
    return planes::BinarizeBatch(g_geometry, g_pGrey, destination);
}
std::int32_t BinarizeLocal(std::uint8_t* destination) {
    return planes::BinarizeLocal(g_geometry, g_pGrey, destination);
}
std::int32_t BinarizeHysteresis(std::uint8_t* destination) {
    return planes::BinarizeHysteresis(g_geometry, g_pGrey, destination);
}
