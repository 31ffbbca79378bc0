#include "imaging/thin_passes.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "imaging/geometry.h"
#include "imaging/level_bits.h"
#include "imaging/level_rows.h"
#include "imaging/pixel_access.h"
#include "imaging/pixel_walk.h"
#include "imaging/plane_utils.h"
#include "imaging/thinning_record.h"
#include "imaging/vector_clones.h"
#include "platform/row_sharing.h"

namespace {

constexpr std::size_t kPasses = kPassStarts.size();

using PassCounts = std::array<std::int32_t, kPasses>;

std::int32_t Total(const PassCounts& counts) {
    std::int32_t total = 0;
    for (const std::int32_t count : counts) total += count;
    return total;
}

// Calls run(start) with `start` the start number of pass j as a constant, so
// that each pass compiles with its three templates fixed.
template <std::size_t J>
using PassStart = std::integral_constant<std::int32_t, kPassStarts[J]>;

template <class Run>
[[gnu::always_inline]] inline decltype(auto) WithPassStart(std::size_t j, Run run) {
    switch (j) {
        case 0:
            return run(PassStart<0>{});
        case 1:
            return run(PassStart<1>{});
        case 2:
            return run(PassStart<2>{});
        default:
            return run(PassStart<3>{});
    }
}

// How far past its own rows a part of a sweep must look: a row's removals in
// the last pass depend on the image up to that many rows away.
constexpr std::int32_t kSeamReach = static_cast<std::int32_t>(kPasses);

void WhitenPixel(std::uint8_t* plane, std::ptrdiff_t pixel) {
    std::memset(plane + 3 * pixel, kWhite, 3);
}

// A row of levels as the bit sets of level_bits.h.
struct BitRow {
    std::uint64_t* black;
    std::uint64_t* white;
};

// Marks (bit set) the black pixels of word x of the middle row that one of
// the templates K, K + 1, K + 2 fits, judged on the three rows. Each neighbour of a whole word of
// pixels is the row above, the row itself or the row below, shifted by a column or not.
template <std::int32_t K>
[[gnu::always_inline]] inline std::uint64_t JudgeWord(BitRow up, BitRow mid, BitRow down,
                                                      std::size_t x) {
    // Neighbours clockwise from the upper left.
    const std::uint64_t black[8] = {
        LeftOf(up.black + x),    up.black[x],   RightOf(up.black + x),  RightOf(mid.black + x),
        RightOf(down.black + x), down.black[x], LeftOf(down.black + x), LeftOf(mid.black + x)};
    const std::uint64_t white[8] = {
        LeftOf(up.white + x),    up.white[x],   RightOf(up.white + x),  RightOf(mid.white + x),
        RightOf(down.white + x), down.white[x], LeftOf(down.white + x), LeftOf(mid.white + x)};
    auto fits = [&](std::int32_t d) {
        return black[d & 7] & black[(d + 1) & 7] & black[(d + 2) & 7] & white[(d + 4) & 7] &
               white[(d + 5) & 7] & white[(d + 6) & 7];
    };
    return mid.black[x] & (fits(K) | fits(K + 1) | fits(K + 2));
}

// JudgeWord for the data words 1..words-2 of the rows.
template <std::int32_t K>
[[gnu::always_inline]] inline void JudgeWordsFor(BitRow up, BitRow mid, BitRow down,
                                                 std::uint64_t* __restrict marks,
                                                 std::size_t words) {
    for (std::size_t x = 1; x + 1 < words; ++x) marks[x] = JudgeWord<K>(up, mid, down, x);
}

TESSILO_VECTOR_CLONES void JudgeWords(std::size_t j, BitRow up, BitRow mid, BitRow down,
                                      std::uint64_t* marks, std::size_t words) {
    WithPassStart(
        j, [&](auto start) __attribute__((always_inline)) {
            JudgeWordsFor<decltype(start)::value>(up, mid, down, marks, words);
        });
}

// Marks the pixels of the interior columns 1..width-2 of the middle row that
// pass j removes.
void JudgeRow(std::size_t j, BitRow up, BitRow mid, BitRow down, std::uint64_t* marks,
              std::size_t width) {
    JudgeWords(j, up, mid, down, marks, BitWords(width));
    marks[1] &= ~std::uint64_t{1};
    marks[1 + (width - 1) / 64] &= ~(std::uint64_t{1} << ((width - 1) % 64));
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

// The rows of a packed plane `width` pixels wide, as PipelinedSweep reads them.
auto RowsOf(const std::uint8_t* plane, std::int32_t width) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    return [plane, rowBytes](std::int32_t row) {
        return plane + static_cast<std::size_t>(row) * rowBytes;
    };
}

// A whole sweep over the levels of the `height` rows rowAt(0), rowAt(1), ...,
// each row read once: pass j judges row r when pass j - 1 has judged row
// r + 1, so the four passes run two rows apart down a ring of bit rows that
// holds the image as the passes leave it. A pass sees the rows below
// unchanged by itself and keeps the row above as it was before its own
// removals, so each pass judges the image as the previous one left it. Reads
// no row before the passes reach it; calls removed(j, row, column) for each
// pixel pass j removes.
template <class RowAt, class Removed>
void PipelinedSweep(RowAt rowAt, std::int32_t width, std::int32_t height, Removed removed) {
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
    auto read = [&](std::int32_t row) {
        const BitRow into = ringRow(row);
        ReadLevelBits(rowAt(row), w, into.black, into.white);
    };
    read(0);
    read(1);
    // No pass changes the top row; each starts with it above.
    for (std::size_t j = 0; j < kPasses; ++j) CopyRow(ringRow(0), rows.Row(kRing + j), words);
    const std::int32_t steps = height - 1 + kLag * static_cast<std::int32_t>(kPasses - 1);
    for (std::int32_t step = 1; step < steps; ++step) {
        if (step + 1 < height) read(step + 1);
        for (std::size_t j = 0; j < kPasses; ++j) {
            const std::int32_t row = step - kLag * static_cast<std::int32_t>(j);
            if (row < 1 || row > height - 2) continue;
            const BitRow above = rows.Row(kRing + j);
            const BitRow mid = ringRow(row);
            JudgeRow(j, above, mid, ringRow(row + 1), marks, w);
            CopyRow(mid, above, words);
            for (std::size_t x = 1; x + 1 < words; ++x) {
                mid.black[x] &= ~marks[x];
                mid.white[x] |= marks[x];
            }
            ForEachSetBit(marks, w, [&](std::size_t column) {
                removed(j, static_cast<std::size_t>(row), column);
            });
        }
    }
}

// The state of the image during the later sweeps as bit sets of the whole
// image, a row of BitWords(width) words after another, judged a word of 64
// pixels at a time. Per pass a list of the words that hold a pixel the pass
// must judge again, each at most once (its flag for the pass says it is on
// the list). A word is flagged for every pass a removal may concern when a
// pixel of it or next to it turns white: removals only ever turn black pixels
// white, so a pixel that failed a pass and saw no neighbour change fails it
// again. Judging a whole word judges other pixels along, which gives them
// the answer they had, so the passes remove exactly what a full pass would.
// The border rows and columns are white, so no word of them is ever flagged.
class PendingWords {
   public:
    // The bytes the state of an image of width x height takes: black, white,
    // removed and marks a word each, the flags, and per pass a list that
    // holds, during its pass, the words judged and after them those flagged
    // again meanwhile, each of the two at most once.
    static std::size_t BytesFor(std::int32_t width, std::int32_t height) {
        const std::size_t words = Words(width, height);
        return (4 * words + FlagUnits(words) + kPasses * words) * sizeof(std::uint64_t);
    }

    // In BytesFor(width, height) bytes at `memory`, aligned for 8-byte words.
    PendingWords(void* memory, const std::uint8_t* plane, std::int32_t width, std::int32_t height)
        : m_words(BitWords(static_cast<std::size_t>(width))),
          m_rows(static_cast<std::size_t>(height)) {
        const std::size_t words = Words(width, height);
        m_black = ::new (memory) std::uint64_t[2 * words];
        m_white = m_black + words;
        m_removed = ::new (m_black + 2 * words) std::uint64_t[words]();
        m_marks = ::new (m_removed + words) std::uint64_t[words];
        m_flags = ::new (m_marks + words) std::uint8_t[words]();
        std::uint32_t* lists =
            ::new (m_marks + words + FlagUnits(words)) std::uint32_t[kPasses * 2 * words];
        for (std::size_t j = 0; j < kPasses; ++j) m_lists[j] = lists + j * 2 * words;
        const auto w = static_cast<std::size_t>(width);
        for (std::size_t row = 0; row < m_rows; ++row) {
            ReadLevelBits(plane + row * w * 3, w, &m_black[row * m_words], &m_white[row * m_words]);
        }
    }

    // Records that the pixel, black, turned white, and flags the words of
    // its neighbours for the passes in `passes` (bit j for pass j).
    void Removed(std::size_t row, std::size_t column, std::uint32_t passes) {
        const std::size_t at = row * m_words + column / 64 + 1;
        const std::uint64_t bit = std::uint64_t{1} << (column % 64);
        m_black[at] &= ~bit;
        m_white[at] |= bit;
        m_removed[at] |= bit;
        FlagAround(at, bit, passes);
    }

    // One pass of a later sweep: judges every flagged word on the image as it
    // is, then removes what fits, telling `watch`; returns how many pixels.
    template <class Watch>
    std::int32_t RunPass(std::size_t j, Watch& watch) {
        return WithPassStart(
            j, [&](auto start) { return RunPassFor<decltype(start)::value>(j, watch); });
    }

    // Whitens in `plane` every pixel removed since the bit sets were made.
    void WriteRemovals(std::uint8_t* plane, std::int32_t width) const {
        const auto w = static_cast<std::size_t>(width);
        for (std::size_t row = 0; row < m_rows; ++row) {
            ForEachSetBit(&m_removed[row * m_words], w, [&](std::size_t column) {
                WhitenPixel(plane, static_cast<std::ptrdiff_t>(row * w + column));
            });
        }
    }

   private:
    template <std::int32_t K, class Watch>
    std::int32_t RunPassFor(std::size_t j, Watch& watch) {
        const auto bit = static_cast<std::uint8_t>(1u << j);
        std::uint32_t* list = m_lists[j];
        const std::size_t judged = m_counts[j];
        // Words with pixels to remove gather at the front of the list, in
        // the order judged, their marks beside them; nothing changes before
        // every word is judged.
        // The rows above, at and below a word are the first three rows seen
        // from the word above it, which never lies in the top row.
        const BitRow up = Row(0);
        const BitRow mid = Row(m_words);
        const BitRow down = Row(2 * m_words);
        std::size_t marked = 0;
        for (std::size_t i = 0; i < judged; ++i) {
            const std::size_t at = list[i];
            m_flags[at] = static_cast<std::uint8_t>(m_flags[at] & ~bit);
            const std::uint64_t marks = JudgeWord<K>(up, mid, down, at - m_words);
            list[marked] = static_cast<std::uint32_t>(at);
            m_marks[marked] = marks;
            marked += marks != 0 ? 1 : 0;
        }
        std::int32_t removed = 0;
        for (std::size_t i = 0; i < marked; ++i) {
            const std::size_t at = list[i];
            const std::uint64_t marks = m_marks[i];
            m_black[at] &= ~marks;
            m_white[at] |= marks;
            m_removed[at] |= marks;
            removed += std::popcount(marks);
            watch.Removed(at / m_words, (at % m_words - 1) * 64, marks);
            FlagAround(at, marks, (1u << kPasses) - 1);
        }
        // Words flagged for this pass during its own removals wait for the
        // next sweep; they move to the front.
        std::memmove(list, list + judged, (m_counts[j] - judged) * sizeof *list);
        m_counts[j] -= judged;
        return removed;
    }

    // The bit sets from word `at` on.
    BitRow Row(std::size_t at) { return {&m_black[at], &m_white[at]}; }

    // Flags for `passes` the words holding the neighbours of the pixels
    // `bits` of word `at`: the words above, beside and below, and those to
    // the left and right where a pixel at the word's edge has neighbours.
    void FlagAround(std::size_t at, std::uint64_t bits, std::uint32_t passes) {
        const bool left = (bits & 1) != 0;
        const bool right = (bits >> 63) != 0;
        for (const std::size_t word : {at - m_words, at, at + m_words}) {
            if (left) Flag(word - 1, passes);
            Flag(word, passes);
            if (right) Flag(word + 1, passes);
        }
    }

    // A word without black pixels has none to judge, now or ever.
    void Flag(std::size_t at, std::uint32_t passes) {
        if (m_black[at] == 0) return;
        const std::uint32_t fresh = passes & ~std::uint32_t{m_flags[at]};
        if (fresh == 0) return;
        m_flags[at] = static_cast<std::uint8_t>(m_flags[at] | fresh);
        for (std::size_t j = 0; j < kPasses; ++j) {
            if ((fresh >> j & 1u) != 0) m_lists[j][m_counts[j]++] = static_cast<std::uint32_t>(at);
        }
    }

    static std::size_t Words(std::int32_t width, std::int32_t height) {
        return BitWords(static_cast<std::size_t>(width)) * static_cast<std::size_t>(height);
    }
    // The 8-byte words that hold a flag byte per word.
    static std::size_t FlagUnits(std::size_t words) { return (words + 7) / 8; }

    std::size_t m_words;  // per row
    std::size_t m_rows;
    std::uint64_t* m_black;
    std::uint64_t* m_white;
    std::uint64_t* m_removed;  // the pixels removed so far
    std::uint64_t* m_marks;    // per list entry, during a pass
    std::uint8_t* m_flags;     // bit j: on the list of pass j
    std::array<std::uint32_t*, kPasses> m_lists{};
    std::array<std::size_t, kPasses> m_counts{};
};

// A sweep tells its watch of each removal (bit i of `bits`: the pixel at
// row, column + i turned white) and, at its end, what each pass removed.
// Nobody watching costs nothing.
struct NoWatch {
    void Removed(std::size_t, std::size_t, std::uint64_t) const {}
    void Swept(const PassCounts&) {}
};

// Adds to the thread's thinning record.
class RecordWatch {
   public:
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

// One sweep of packed planes that start equal; the first ends as the fourth
// pass's snapshot, the image after three passes.
template <class Watch>
PassCounts PackedSweep(std::uint8_t* first, std::uint8_t* second, std::int32_t width,
                       std::int32_t height, Watch& watch) {
    const auto w = static_cast<std::size_t>(width);
    auto whiten = [&](PassCounts& removed, std::size_t j, std::size_t row, std::size_t column) {
        const auto pixel = static_cast<std::ptrdiff_t>(row * w + column);
        WhitenPixel(second, pixel);
        if (j + 1 < kPasses) WhitenPixel(first, pixel);
        ++removed[j];
        watch.Removed(row, column, 1);
    };
    const auto planeRows = RowsOf(second, width);
    if (w * static_cast<std::size_t>(height) < kTwoHalvesPixels || height < 4 * kSeamReach) {
        PassCounts removed{};
        PipelinedSweep(planeRows, width, height,
                       [&](std::size_t j, std::size_t row, std::size_t column) {
                           whiten(removed, j, row, column);
                       });
        return removed;
    }
    // The upper and the lower half of the rows at once. Each half sweeps
    // kSeamReach rows past its end as well, read as they were before either
    // half changed them, and keeps only the removals in its own rows: the
    // rows it does not judge, or judges without what lies beyond, are too
    // far from its own to change what the passes remove there.
    const std::int32_t middle = height / 2;
    const std::int32_t seamTop = middle - kSeamReach;
    std::vector<std::uint8_t> seam(2 * kSeamReach * w * 3);
    std::memcpy(seam.data(), planeRows(seamTop), seam.size());
    const auto seamRows = RowsOf(seam.data(), width);
    std::array<PassCounts, 2> halves{};
    ForTwoHalves(width, height, [&](std::int32_t half, std::int32_t firstRow, std::int32_t endRow) {
        const std::int32_t top = half == 0 ? 0 : firstRow - kSeamReach;
        const std::int32_t end = half == 0 ? endRow + kSeamReach : height;
        auto rowAt = [&](std::int32_t row) {
            const std::int32_t imageRow = top + row;
            const bool inSeam = imageRow >= seamTop && imageRow < middle + kSeamReach;
            return inSeam ? seamRows(imageRow - seamTop) : planeRows(imageRow);
        };
        // Counted on this half's own thread, away from the other's counts.
        PassCounts removed{};
        PipelinedSweep(rowAt, width, end - top,
                       [&](std::size_t j, std::size_t row, std::size_t column) {
                           const auto imageRow = static_cast<std::size_t>(top) + row;
                           if (imageRow >= static_cast<std::size_t>(firstRow) &&
                               imageRow < static_cast<std::size_t>(endRow))
                               whiten(removed, j, imageRow, column);
                       });
        halves[static_cast<std::size_t>(half)] = removed;
    });
    PassCounts removed{};
    for (std::size_t j = 0; j < kPasses; ++j) removed[j] = halves[0][j] + halves[1][j];
    return removed;
}

// One sweep; a packed `test` must equal `result` on entry. Returns how many
// pixels it removed.
template <class Watch>
std::int32_t Sweep(std::uint8_t* test, std::uint8_t* result, const ImageGeometry& g, Watch& watch) {
    PassCounts removed{};
    if (PackedRows(g)) {
        removed = PackedSweep(test, result, g.width, g.height, watch);
    } else {
        for (std::size_t j = 0; j < kPasses; ++j) removed[j] = PlainPass(test, result, g, j, watch);
    }
    watch.Swept(removed);
    return Total(removed);
}

// Sweeps of packed planes that start equal until one removes nothing.
template <class Watch>
void PackedSweepsUntilStable(std::uint8_t* first, std::uint8_t* second, std::int32_t width,
                             std::int32_t height, Watch& watch) {
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    const std::size_t planeBytes = pixels * 3;
    // The state of the later sweeps is scratch in the first plane.
    void* scratch = first;
    std::size_t room = planeBytes;
    const std::size_t stateBytes = PendingWords::BytesFor(width, height);
    if (width < 3 || height < 3) {
        // No pixel has the neighbours a template needs: one sweep, empty.
        watch.Swept(PassCounts{});
    } else if (std::align(alignof(std::uint64_t), stateBytes, scratch, room) != nullptr) {
        PendingWords pending(scratch, second, width, height);
        // The first sweep judges every pixel. A removal in pass j flags its
        // neighbours for passes 0..j of the next sweep; later passes of this
        // sweep judge everything anyway. The plane takes the removals at the
        // end, with those of the later sweeps.
        PassCounts removed{};
        PipelinedSweep(RowsOf(second, width), width, height,
                       [&](std::size_t j, std::size_t row, std::size_t column) {
                           ++removed[j];
                           pending.Removed(row, column, (2u << j) - 1);
                           watch.Removed(row, column, 1);
                       });
        watch.Swept(removed);
        while (Total(removed) > 0) {
            for (std::size_t j = 0; j < kPasses; ++j) removed[j] = pending.RunPass(j, watch);
            watch.Swept(removed);
        }
        pending.WriteRemovals(second, width);
    } else {
        // A plane a few dozen columns wide, whose words of padding would
        // take more than the plane: whole sweeps until one removes nothing.
        while (Sweep(first, second, ImageGeometry{width, height, 3, width * 3, 0}, watch) > 0) {
            std::memcpy(first, second, planeBytes);
        }
    }
    // The last sweep removed nothing, so its snapshots equal the result.
    std::memcpy(first, second, planeBytes);
}

}  // namespace

void SweepOnce(std::uint8_t* first, std::uint8_t* second, const ImageGeometry& geometry) {
    WithWatch(geometry, [&](auto& watch) { Sweep(first, second, geometry, watch); });
}

void SweepUntilStable(std::uint8_t* first, std::uint8_t* second, const ImageGeometry& geometry) {
    WithWatch(geometry, [&](auto& watch) {
        if (PackedRows(geometry)) {
            PackedSweepsUntilStable(first, second, geometry.width, geometry.height, watch);
            return;
        }
        // Each sweep that removes something turns black pixels white and
        // none back, so the loop ends.
        while (Sweep(first, second, geometry, watch) > 0) {
        }
    });
}

std::int32_t SweepWithSnapshot(std::uint8_t* test, std::uint8_t* result,
                               const ImageGeometry& geometry) {
    // The packed sweep judges in place and wants its snapshot buffer to
    // start as the image; the plain one copies it at every pass.
    if (PackedRows(geometry)) {
        std::memcpy(test, result,
                    static_cast<std::size_t>(geometry.width) *
                        static_cast<std::size_t>(geometry.height) * 3);
    }
    return WithWatch(geometry, [&](auto& watch) { return Sweep(test, result, geometry, watch); });
}
