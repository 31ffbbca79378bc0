#include "imaging/thin_passes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "imaging/geometry.h"
#include "imaging/kept_bits.h"
#include "imaging/level_bits.h"
#include "imaging/painting_passes.h"
#include "imaging/past_cache.h"
#include "imaging/pending_words.h"
#include "imaging/pixel_access.h"
#include "imaging/plane_paint.h"
#include "imaging/plane_utils.h"
#include "imaging/thin_judge.h"
#include "imaging/thinning_record.h"
#include "imaging/vector_clones.h"
#include "imaging/vector_path.h"
#include "imaging/whiten_bits.h"
#include "platform/large_block.h"
#include "platform/row_sharing.h"

namespace {

using PassCounts = std::array<std::int32_t, kPasses>;

std::int32_t Total(const PassCounts& counts) {
    std::int32_t total = 0;
    for (const std::int32_t count : counts) total += count;
    return total;
}

// How far past its own rows a part of a sweep must look: a row's removals in
// the last pass depend on the image up to that many rows away.
constexpr std::int32_t kSeamReach = static_cast<std::int32_t>(kPasses);

// JudgeWord for the data words 1..words-2 of the rows.
template <std::int32_t K, bool kBinary>
[[gnu::always_inline]] inline void JudgeWordsFor(BitRow up, BitRow mid, BitRow down,
                                                 std::uint64_t* __restrict marks,
                                                 std::size_t words) {
    for (std::size_t x = 1; x + 1 < words; ++x) marks[x] = JudgeWord<K, kBinary>(up, mid, down, x);
}

TESSILO_VECTOR_CLONES void JudgeWords(std::size_t j, bool binary, BitRow up, BitRow mid,
                                      BitRow down, std::uint64_t* marks, std::size_t words) {
    WithPassStart(
        j, [&](auto start) __attribute__((always_inline)) {
            constexpr std::int32_t kStart = decltype(start)::value;
            if (binary) {
                JudgeWordsFor<kStart, true>(up, mid, down, marks, words);
            } else {
                JudgeWordsFor<kStart, false>(up, mid, down, marks, words);
            }
        });
}

// Marks the pixels of the interior columns 1..width-2 of the middle row that
// pass j removes; `binary` when every pixel of the three rows is black or
// white.
void JudgeRow(std::size_t j, bool binary, BitRow up, BitRow mid, BitRow down, std::uint64_t* marks,
              std::size_t width) {
    JudgeWords(j, binary, up, mid, down, marks, BitWords(width));
    marks[1] &= ~std::uint64_t{1};
    marks[1 + (width - 1) / 64] &= ~(std::uint64_t{1} << ((width - 1) % 64));
}

// The pixels of a removal word, for the tallies of the passes. With
// `hardware` in one instruction, which every processor that runs the AVX2
// forms has; std::popcount calls a library function in the baseline build,
// and a call per word of removals made a sweep of a megapixel 5 to 10 %
// slower.
inline std::int32_t CountRemoved(std::uint64_t bits, bool hardware) {
#if TESSILO_HAS_AVX2_FORMS
    if (hardware) {
        std::uint64_t count;
        __asm__("popcnt %1, %0" : "=r"(count) : "r"(bits) : "cc");
        return static_cast<std::int32_t>(count);
    }
#else
    (void)hardware;
#endif
    return std::popcount(bits);
}

// Room for `rows` bit rows of `width` columns and `sets` more single sets.
class BitRows {
   public:
    BitRows(std::size_t width, std::size_t rows, std::size_t sets)
        : m_words(BitWords(width)), m_bits((2 * rows + sets) * m_words) {}
    BitRow Row(std::size_t index) { return {Set(2 * index), Set(2 * index + 1)}; }
    // Single sets follow the rows.
    std::uint64_t* Set(std::size_t index) { return m_bits.data() + index * m_words; }
    std::size_t Words() const { return m_words; }

   private:
    std::size_t m_words;
    std::vector<std::uint64_t> m_bits;
};

void CopyRow(BitRow from, BitRow to, std::size_t words) {
    std::memcpy(to.black, from.black, words * sizeof(std::uint64_t));
    std::memcpy(to.white, from.white, words * sizeof(std::uint64_t));
}

// Keeps the middle row of a pass as the pass found it in `kept`, where the
// judging of the row below reads it, then turns the pixels `marks` of the
// data words 1..words-2 white in it. One loop over rows that do not overlap,
// so that the processors that run the AVX2 forms take four words a step.
TESSILO_VECTOR_CLONES void KeepAndRemoveWords(std::uint64_t* __restrict black,
                                              std::uint64_t* __restrict white,
                                              std::uint64_t* __restrict keptBlack,
                                              std::uint64_t* __restrict keptWhite,
                                              const std::uint64_t* __restrict marks,
                                              std::size_t words) {
    keptBlack[0] = black[0];
    keptWhite[0] = white[0];
    for (std::size_t x = 1; x + 1 < words; ++x) {
        keptBlack[x] = black[x];
        keptWhite[x] = white[x];
        black[x] &= ~marks[x];
        white[x] |= marks[x];
    }
    keptBlack[words - 1] = black[words - 1];
    keptWhite[words - 1] = white[words - 1];
}

void KeepAndRemove(BitRow mid, BitRow kept, const std::uint64_t* marks, std::size_t words) {
    KeepAndRemoveWords(mid.black, mid.white, kept.black, kept.white, marks, words);
}

// Calls marked(x) for each data word x in 1..words-2 with a mark, in order.
// Which words those are is past predicting, so each run of 64 words is
// summed up in a bit per word first, without a branch, and its words
// taken from the bits.
template <class Marked>
[[gnu::always_inline]] inline void ForEachMarkedWord(const std::uint64_t* marks, std::size_t words,
                                                     Marked marked) {
    for (std::size_t first = 1; first + 1 < words; first += 64) {
        const std::size_t end = std::min(first + 64, words - 1);
        std::uint64_t any = 0;
        for (std::size_t x = first; x < end; ++x)
            any |= static_cast<std::uint64_t>(marks[x] != 0) << (x - first);
        for (; any != 0; any &= any - 1)
            marked(first + static_cast<std::size_t>(std::countr_zero(any)));
    }
}

// The rows of a packed plane `width` pixels wide, as a sweep reads them.
auto RowsOf(const std::uint8_t* plane, std::int32_t width) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    return [plane, rowBytes](std::int32_t row) {
        return plane + static_cast<std::size_t>(row) * rowBytes;
    };
}

// A whole sweep over the `height` rows that readRow(row, into) reads into
// a bit row, each row read once, saying whether every pixel of it is black
// or white: pass j judges row r when pass j - 1 has judged row r + 1, so the
// four passes run two rows apart down a ring of bit rows that holds the
// image as the passes leave it. A pass sees the rows below unchanged by
// itself and keeps the row above as it was before its own removals, so each
// pass judges the image as the previous one left it. Reads no row before the
// passes reach it; calls removed(j, row, column, bits) for each word of a row
// where pass j removes pixels: bit i for column + i, and finished(row) for
// each row, in order, once no pass changes it any more.
template <class ReadRow, class Removed, class Finished>
void PipelinedSweep(ReadRow readRow, std::int32_t width, std::int32_t height, Removed removed,
                    Finished finished) {
    if (width < 3 || height < 3) return;
    const auto w = static_cast<std::size_t>(width);
    constexpr std::int32_t kLag = 2;
    // From the middle row of the last pass to the row below the first pass's.
    constexpr std::size_t kRing = kLag * (kPasses - 1) + 2;
    // The ring, then per pass the row above as it was; then the marks.
    BitRows rows(w, kRing + kPasses, 1);
    std::uint64_t* marks = rows.Set(2 * (kRing + kPasses));
    const std::size_t words = rows.Words();
    auto ringRow = [&](std::int32_t row) {
        return rows.Row(static_cast<std::size_t>(row) % kRing);
    };
    // Whether every pixel of each row of the ring, and of each pass's row
    // above, is black or white; a removal keeps it so.
    std::array<bool, kRing> ringBinary{};
    std::array<bool, kPasses> aboveBinary{};
    auto read = [&](std::int32_t row) {
        ringBinary[static_cast<std::size_t>(row) % kRing] = readRow(row, ringRow(row));
    };
    auto binaryAt = [&](std::int32_t row) {
        return ringBinary[static_cast<std::size_t>(row) % kRing];
    };
    read(0);
    read(1);
    // No pass changes the top row; each starts with it above.
    for (std::size_t j = 0; j < kPasses; ++j) {
        CopyRow(ringRow(0), rows.Row(kRing + j), words);
        aboveBinary[j] = binaryAt(0);
    }
    finished(0);
    constexpr std::int32_t kLastLag = kLag * static_cast<std::int32_t>(kPasses - 1);
    const std::int32_t steps = height - 1 + kLastLag;
    for (std::int32_t step = 1; step < steps; ++step) {
        if (step + 1 < height) read(step + 1);
        for (std::size_t j = 0; j < kPasses; ++j) {
            const std::int32_t row = step - kLag * static_cast<std::int32_t>(j);
            if (row < 1 || row > height - 2) continue;
            const BitRow above = rows.Row(kRing + j);
            const BitRow mid = ringRow(row);
            JudgeRow(j, aboveBinary[j] && binaryAt(row) && binaryAt(row + 1), above, mid,
                     ringRow(row + 1), marks, w);
            KeepAndRemove(mid, above, marks, words);
            aboveBinary[j] = binaryAt(row);
            ForEachMarkedWord(marks, words, [&](std::size_t x) {
                removed(j, static_cast<std::size_t>(row), (x - 1) * 64, marks[x]);
            });
        }
        // The last pass judged this row: it is done.
        if (step - kLastLag >= 1) finished(step - kLastLag);
    }
    // The bottom row, which no pass changes.
    finished(height - 1);
}

// A sweep tells its watch of each removal (bit i of `bits`: the pixel at
// row, column + i turned white) and, at its end, what each pass removed,
// which thinning until stable counts only for a watch that reads it.
// Nobody watching costs nothing.
struct NoWatch {
    static constexpr bool kReadsCounts = false;
    void Removed(std::size_t, std::size_t, std::uint64_t) const {}
    void Swept(const PassCounts&) {}
};

// Adds to the thread's thinning record.
class RecordWatch {
   public:
    static constexpr bool kReadsCounts = true;

    RecordWatch(ThinningRecord& record, const ImageGeometry& geometry)
        : m_record(record),
          m_sweep(static_cast<std::int32_t>(record.removed.size()) + 1),
          m_width(static_cast<std::size_t>(geometry.width)) {
        const std::size_t pixels = m_width * static_cast<std::size_t>(geometry.height);
        if (record.sweepOf.size() == pixels) m_sweepOf = record.sweepOf.data();
    }

    // The two halves of a sweep call this at once, each for rows of its own.
    void Removed(std::size_t row, std::size_t column, std::uint64_t bits) const {
        if (m_sweepOf == nullptr) return;
        std::int32_t* const at = m_sweepOf + row * m_width + column;
        for (; bits != 0; bits &= bits - 1) at[std::countr_zero(bits)] = m_sweep;
    }

    void Swept(const PassCounts& removed) {
        m_record.removed.push_back(removed);
        ++m_sweep;
    }

   private:
    ThinningRecord& m_record;
    std::int32_t m_sweep;  // the number of the sweep under way
    std::size_t m_width;
    std::int32_t* m_sweepOf = nullptr;
};

template <class Run>
decltype(auto) WithWatch(const ImageGeometry& geometry, Run run) {
    if (ThinningRecord* record = ThinningRecordOfThread()) {
        RecordWatch watch(*record, geometry);
        return run(watch);
    }
    NoWatch watch;
    return run(watch);
}

// The plain reading of pass j, for every layout.
template <class Watch>
std::int32_t PlainPass(std::uint8_t* test, std::uint8_t* result, const ImageGeometry& g,
                       std::size_t j, Watch& watch) {
    // Every test of a pass reads this snapshot, so a removal shows only from
    // the next pass on.
    CopyPlane(result, test, g.width, g.height, g.bytesPerPixel, g.rowStride);
    std::int32_t removed = 0;
    for (std::int32_t row = 1; row < g.height - 1; ++row) {
        for (std::int32_t column = 1; column < g.width - 1; ++column) {
            const std::ptrdiff_t offset = PixelOffset(row, column, g.bytesPerPixel, g.rowStride);
            if (test[offset + kLevelOffset] == kBlack &&
                TryRemovePixel(test, result, g.bytesPerPixel, g.rowStride, row, column,
                               kPassStarts[j]) == 1) {
                ++removed;
                watch.Removed(static_cast<std::size_t>(row), static_cast<std::size_t>(column), 1);
            }
        }
    }
    return removed;
}

// One sweep over the packed rows of `plane`: calls remove(j, row, column,
// bits) for the pixels pass j removes as PipelinedSweep does, which may
// whiten them in `plane`, then finished(row) once a row has all its
// removals, and returns what each pass removed. Each row goes into `copy` as
// well, unless it is null, before any removal in it. Where `kept` is given,
// it takes each row's black bits as the sweep leaves them (kept_bits.h),
// and `binary` is cleared once a row holds a pixel neither black nor white.
// On a large plane the upper and the lower half of the rows at once, each
// copying, keeping and calling remove and finished for rows of its own only.
template <class Remove, class Finished>
PassCounts HalvesSweep(const std::uint8_t* plane, std::uint8_t* copy, std::int32_t width,
                       std::int32_t height, std::uint64_t* kept, std::atomic<bool>& binary,
                       Remove remove, Finished finished) {
    const auto w = static_cast<std::size_t>(width);
    const auto planeRows = RowsOf(plane, width);
    // Reads image row `row` from `from`; copies and keeps it where `own`.
    auto read = [&](std::int32_t row, const std::uint8_t* from, bool own, BitRow into) {
        if (own && copy != nullptr) {
            std::memcpy(copy + static_cast<std::size_t>(row) * w * 3, from, w * 3);
        }
        ReadLevelBits(from, w, into.black, into.white);
        const bool rowBinary = EveryColumnSet(into.black, into.white, w);
        if (own && kept != nullptr) {
            std::memcpy(KeptBitRow(kept, width, row), into.black,
                        KeptBitRowWords(width) * sizeof(std::uint64_t));
            if (!rowBinary) binary.store(false, std::memory_order_relaxed);
        }
        return rowBinary;
    };
    auto keepRemoval = [&](std::size_t row, std::size_t column, std::uint64_t bits) {
        if (kept != nullptr) {
            KeptBitRow(kept, width, static_cast<std::int32_t>(row))[1 + column / 64] &= ~bits;
        }
    };
    if (width < 3 || height < 3) {
        // Too small for a template to fit: the sweep reads no row.
        if (copy != nullptr) std::memcpy(copy, plane, w * static_cast<std::size_t>(height) * 3);
        for (std::int32_t row = 0; row < height; ++row) finished(static_cast<std::size_t>(row));
        return PassCounts{};
    }
    const bool hardwareCount = UseAvx2Forms();
    if (w * static_cast<std::size_t>(height) < kTwoHalvesPixels || height < 4 * kSeamReach) {
        PassCounts removed{};
        PipelinedSweep(
            [&](std::int32_t row, BitRow into) { return read(row, planeRows(row), true, into); },
            width, height,
            [&](std::size_t j, std::size_t row, std::size_t column, std::uint64_t bits) {
                removed[j] += CountRemoved(bits, hardwareCount);
                keepRemoval(row, column, bits);
                remove(j, row, column, bits);
            },
            [&](std::int32_t row) { finished(static_cast<std::size_t>(row)); });
        return removed;
    }
    // Each half sweeps kSeamReach rows past its end as well, read as they
    // were before either half changed them, and keeps only the removals in
    // its own rows: the rows it does not judge, or judges without what lies
    // beyond, are too far from its own to change what the passes remove
    // there.
    const std::int32_t middle = height / 2;
    const std::int32_t seamTop = middle - kSeamReach;
    std::vector<std::uint8_t> seam(2 * kSeamReach * w * 3);
    std::memcpy(seam.data(), planeRows(seamTop), seam.size());
    const auto seamRows = RowsOf(seam.data(), width);
    std::array<PassCounts, 2> halves{};
    ForTwoHalves(width, height, [&](std::int32_t half, std::int32_t firstRow, std::int32_t endRow) {
        const std::int32_t top = half == 0 ? 0 : firstRow - kSeamReach;
        const std::int32_t end = half == 0 ? endRow + kSeamReach : height;
        auto own = [&](std::int32_t imageRow) { return imageRow >= firstRow && imageRow < endRow; };
        auto readRow = [&](std::int32_t row, BitRow into) {
            const std::int32_t imageRow = top + row;
            const bool inSeam = imageRow >= seamTop && imageRow < middle + kSeamReach;
            const std::uint8_t* from = inSeam ? seamRows(imageRow - seamTop) : planeRows(imageRow);
            return read(imageRow, from, own(imageRow), into);
        };
        // Counted on this half's own thread, away from the other's counts.
        PassCounts removed{};
        PipelinedSweep(
            readRow, width, end - top,
            [&](std::size_t j, std::size_t row, std::size_t column, std::uint64_t bits) {
                const auto imageRow = static_cast<std::size_t>(top) + row;
                if (own(static_cast<std::int32_t>(imageRow))) {
                    removed[j] += CountRemoved(bits, hardwareCount);
                    keepRemoval(imageRow, column, bits);
                    remove(j, imageRow, column, bits);
                }
            },
            [&](std::int32_t row) {
                if (own(top + row)) finished(static_cast<std::size_t>(top + row));
            });
        halves[static_cast<std::size_t>(half)] = removed;
    });
    PassCounts removed{};
    for (std::size_t j = 0; j < kPasses; ++j) removed[j] = halves[0][j] + halves[1][j];
    return removed;
}

// Which of the two planes holds the image when a sweep begins; the other
// takes a copy of it as the sweep reads it.
enum class Holds { kBoth, kFirst, kSecond };

// Where a thinning that paints its result paints each row of it as soon as
// the row is done, while it is still in the cache: on packed planes beyond
// the last-level cache, around the cache, as nothing reads the paint in the
// pass (the thinning command at 12 megapixels took about 0.95 of its time
// with the paint a pass of its own, which reads the result back from
// memory). Elsewhere the paint follows the pass: painted row by row in the
// sweep, the command at a megapixel took 1.4 to 1.6 times as long. Returns
// `painted` where it is painted as written, else null.
std::uint32_t* PaintedAsWritten(const ImageGeometry& geometry, std::uint32_t* painted) {
    return PackedRows(geometry) && WorthWritingPastCache(geometry) ? painted : nullptr;
}

// Where a sweep that leaves its result in both planes keeps the result's
// black bits: `bits`, when its blocks are there and the sweep reads whole
// rows of three-byte pixels, all with neighbours to judge. Null elsewhere.
KeptBits* KeepingBits(KeptBits* bits, const ImageGeometry& geometry) {
    if (bits == nullptr || bits->words == nullptr || bits->spare == nullptr ||
        KeptBitWords(geometry) == 0 || !PackedRows(geometry) || geometry.height < 3) {
        return nullptr;
    }
    return bits;
}

// One sweep of packed planes; the first ends as the fourth pass's snapshot,
// the image after three passes, or with `firstTakesResult` as the result.
// Each row of the second, which takes the result, is painted into
// `paintedAsWritten` as soon as it is done, unless that is null.
//
// A sweep that reads the first plane and leaves the result in both takes
// each row into the second only once the row is done, copied from the first
// around the cache, on planes beyond the last-level cache: a copy made as
// the row is read brought the second's lines in from memory, and the
// removals then wrote both planes (the thinning command at 12 megapixels
// takes 0.89 to 0.93 of its time this way). The other sweeps copy each row
// as they read it: where the first keeps the image after three passes, the
// last pass's removals go into the second alone, and making its rows from
// the first's once done took longer.
//
// Given `keeping` (KeepingBits), the sweep keeps the result's black bits in
// its spare block, and the blocks change places; they are filled where every
// pixel read was black or white.
template <class Watch>
PassCounts PackedSweep(std::uint8_t* first, std::uint8_t* second, std::int32_t width,
                       std::int32_t height, Watch& watch, Holds holds, bool firstTakesResult,
                       std::uint32_t* paintedAsWritten, KeptBits* keeping) {
    const auto w = static_cast<std::size_t>(width);
    std::uint64_t* const kept = keeping != nullptr ? keeping->spare : nullptr;
    std::atomic<bool> binary{true};
    // Each way compiled on its own, so that a removal tests nothing more.
    auto sweep = [&](auto copiesDoneRows) {
        constexpr bool kCopiesDoneRows = decltype(copiesDoneRows)::value;
        std::uint8_t* const copy = holds == Holds::kBoth || kCopiesDoneRows ? nullptr
                                   : holds == Holds::kFirst                 ? second
                                                                            : first;
        return HalvesSweep(
            holds == Holds::kSecond ? second : first, copy, width, height, kept, binary,
            [&](std::size_t j, std::size_t row, std::size_t column, std::uint64_t bits) {
                const std::size_t at = (row * w + column) * 3;
                const std::size_t count = std::min<std::size_t>(64, w - column);
                if constexpr (kCopiesDoneRows) {
                    WhitenBits(first + at, nullptr, bits, count);
                } else {
                    WhitenBits(second + at,
                               j + 1 < kPasses || firstTakesResult ? first + at : nullptr, bits,
                               count);
                }
                watch.Removed(row, column, bits);
            },
            [&](std::size_t row) {
                const std::uint8_t* const result = (kCopiesDoneRows ? first : second) + row * w * 3;
                if constexpr (kCopiesDoneRows) {
                    CopyPastCache(result, second + row * w * 3, w * 3);
                    FinishWritingPastCache();
                }
                if (paintedAsWritten != nullptr) {
                    PaintPackedRowPastCache(result, paintedAsWritten + row * w, w);
                }
            });
    };
    const PassCounts removed =
        holds == Holds::kFirst && firstTakesResult &&
                WorthWritingPastCache(ImageGeometry{width, height, 3, width * 3, 0})
            ? sweep(std::true_type{})
            : sweep(std::false_type{});
    if (keeping != nullptr) {
        keeping->filled = binary.load(std::memory_order_relaxed);
        if (keeping->filled) std::swap(keeping->words, keeping->spare);
    }
    return removed;
}

// One sweep from the image that `holds` names, as PackedSweep leaves the
// planes, packed ones painted as PackedSweep paints. Returns how many pixels
// it removed.
template <class Watch>
std::int32_t Sweep(std::uint8_t* test, std::uint8_t* result, const ImageGeometry& g, Watch& watch,
                   Holds holds, bool testTakesResult = false,
                   std::uint32_t* paintedAsWritten = nullptr, KeptBits* keeping = nullptr) {
    PassCounts removed{};
    if (PackedRows(g)) {
        removed = PackedSweep(test, result, g.width, g.height, watch, holds, testTakesResult,
                              paintedAsWritten, keeping);
    } else {
        // Every pass copies the result into the test plane first.
        if (holds == Holds::kFirst)
            CopyPlane(test, result, g.width, g.height, g.bytesPerPixel, g.rowStride);
        for (std::size_t j = 0; j < kPasses; ++j) removed[j] = PlainPass(test, result, g, j, watch);
        if (testTakesResult)
            CopyPlane(result, test, g.width, g.height, g.bytesPerPixel, g.rowStride);
    }
    watch.Swept(removed);
    return Total(removed);
}

struct LargeBlockFree {
    void operator()(std::uint8_t* block) const { FreeLargeBlock(block); }
};

// Sweeps of packed planes from the image in the first until one removes
// nothing; both end as the result. Returns whether it painted the result
// into `paintedAsWritten` as it wrote it, which it does unless that is null
// or the result is written otherwise than in one last pass. Given `keeping`
// (KeepingBits), the first plane is read from its bits where they are
// filled, and the result's black bits go into its spare block and the
// blocks change places, for a picture of black and white alone; they are
// marked not filled otherwise.
template <class Watch>
bool PackedSweepsUntilStable(std::uint8_t* first, std::uint8_t* second, std::int32_t width,
                             std::int32_t height, Watch& watch, std::uint32_t* paintedAsWritten,
                             KeptBits* keeping) {
    // The bits the sweeps read where they hold the first plane's black pixels.
    const std::uint64_t* const blackBits =
        keeping != nullptr && keeping->filled ? keeping->words : nullptr;
    if (keeping != nullptr) keeping->filled = false;
    const std::size_t planeBytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    if (width < 3 || height < 3) {
        // No pixel has the neighbours a template needs: one sweep, empty.
        std::memcpy(second, first, planeBytes);
        watch.Swept(PassCounts{});
        return false;
    }
    // The state of the sweeps takes a block of its own.
    const std::unique_ptr<std::uint8_t, LargeBlockFree> block(
        AllocateLargeBlock(PendingWords::BytesFor(width, height)));
    if (block) {
        // Every sweep judges the flagged words pass by pass, the first all
        // that hold a black pixel; the planes take the result at the end.
        PendingWords pending(block.get(), first, width, height, blackBits);
        PassCounts removed{};
        bool removedAny;
        do {
            removedAny = false;
            for (std::size_t j = 0; j < kPasses; ++j) {
                if (pending.RunPass(j)) removedAny = true;
                pending.ForEachRemovalOfPass(
                    [&](std::size_t row, std::size_t column, std::uint64_t bits) {
                        watch.Removed(row, column, bits);
                    });
                if constexpr (Watch::kReadsCounts) removed[j] = pending.PixelsRemovedByPass();
            }
            watch.Swept(removed);
        } while (removedAny);
        std::uint64_t* const kept =
            keeping != nullptr && pending.Binary() ? keeping->spare : nullptr;
        pending.WriteResult(first, second, paintedAsWritten, kept);
        if (kept != nullptr) {
            std::swap(keeping->words, keeping->spare);
            keeping->filled = true;
        }
        return paintedAsWritten != nullptr;
    }
    // Without memory for the state, whole sweeps until one removes nothing.
    // The last removed nothing, so its snapshots equal the result.
    const ImageGeometry packed{width, height, 3, width * 3, 0};
    for (Holds holds = Holds::kFirst; Sweep(first, second, packed, watch, holds) > 0;
         holds = Holds::kBoth) {
        std::memcpy(first, second, planeBytes);
    }
    return false;
}

}  // namespace

void SweepOnce(std::uint8_t* first, std::uint8_t* second, const ImageGeometry& geometry,
               bool firstTakesResult, std::uint32_t* painted, KeptBits* bits) {
    std::uint32_t* const asWritten = PaintedAsWritten(geometry, painted);
    KeptBits* const keeping = firstTakesResult ? KeepingBits(bits, geometry) : nullptr;
    WithWatch(geometry, [&](auto& watch) {
        Sweep(first, second, geometry, watch, Holds::kFirst, firstTakesResult, asWritten, keeping);
    });
    if (bits != nullptr && keeping == nullptr) bits->filled = false;
    if (painted != nullptr && asWritten == nullptr) PaintPlane(second, geometry, painted);
}

void SweepUntilStable(std::uint8_t* first, std::uint8_t* second, const ImageGeometry& geometry,
                      std::uint32_t* painted, KeptBits* bits) {
    bool paintedAsWritten = false;
    KeptBits* const keeping = KeepingBits(bits, geometry);
    if (bits != nullptr && keeping == nullptr) bits->filled = false;
    WithWatch(geometry, [&](auto& watch) {
        if (PackedRows(geometry)) {
            paintedAsWritten =
                PackedSweepsUntilStable(first, second, geometry.width, geometry.height, watch,
                                        PaintedAsWritten(geometry, painted), keeping);
            return;
        }
        // Each sweep that removes something turns black pixels white and
        // none back, so the loop ends.
        for (Holds holds = Holds::kFirst; Sweep(first, second, geometry, watch, holds) > 0;
             holds = Holds::kBoth) {
        }
    });
    if (painted != nullptr && !paintedAsWritten) PaintPlane(second, geometry, painted);
}

std::int32_t SweepWithSnapshot(std::uint8_t* test, std::uint8_t* result,
                               const ImageGeometry& geometry) {
    return WithWatch(geometry, [&](auto& watch) {
        return Sweep(test, result, geometry, watch, Holds::kSecond);
    });
}
