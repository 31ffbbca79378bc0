#include "imaging/thin_passes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

#include "imaging/geometry.h"
#include "imaging/level_bits.h"
#include "imaging/level_rows.h"
#include "imaging/pixel_walk.h"
#include "imaging/vector_clones.h"

namespace {

constexpr std::size_t kPasses = kPassStarts.size();

void WhitenPixel(std::uint8_t* plane, std::ptrdiff_t pixel) {
    std::memset(plane + 3 * pixel, kWhite, 3);
}

// For a pixel removed, bit j of entry d is set when its neighbour d can fit a
// template of pass j only thanks to it. Removals only ever turn pixels white,
// so a template that did not fit can come to fit only through a pixel of its
// white run turning white; for neighbour d, the removed pixel is its own
// neighbour d + 4, and the white runs of the templates k, k + 1, k + 2 of a
// pass cover k + 4 .. k + 8. A pixel that failed a pass and saw no such
// change fails it again, and the pass need not judge it.
constexpr std::array<std::uint32_t, 8> MakeHelps() {
    std::array<std::uint32_t, 8> helps{};
    for (std::int32_t d = 0; d < 8; ++d) {
        for (std::size_t j = 0; j < kPasses; ++j) {
            const std::int32_t offset = (d + 4 - kPassStarts[j] + 8) & 7;
            if (offset == 0 || offset >= 4) helps[d] |= 1u << j;
        }
    }
    return helps;
}

constexpr std::array<std::uint32_t, 8> kHelps = MakeHelps();

// The state of the image during the later sweeps, one byte a pixel instead
// of three, so that judging a pixel touches three short rows of a map a third
// the size of the plane: whether the pixel is black or white (a level that is
// neither counts as neither in the templates), whether thinning removed it,
// and the flags of the passes that must judge it again. Per pass a list of the
// flagged pixels; a list that runs out of room is dropped for a scan of the
// flags, which finds the same pixels.
class PendingPixels {
   public:
    PendingPixels(std::uint8_t* scratch, std::size_t scratchBytes, const std::uint8_t* plane,
                  std::int32_t width, std::int32_t height)
        : m_map(scratch),
          m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
          m_around{-width - 1, -width, -width + 1, 1, width + 1, width, width - 1, -1} {
        for (std::int32_t row = 0; row < height; ++row) {
            const std::size_t start =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
            ReadLevels(plane + 3 * start, m_map + start, static_cast<std::size_t>(width));
            MapStates(m_map + start, static_cast<std::size_t>(width));
        }
        const std::size_t listStart = (m_pixels + 3) / 4 * 4;
        const std::size_t room = scratchBytes > listStart ? scratchBytes - listStart : 0;
        m_capacity = room / sizeof(std::uint32_t) / kPasses;
        for (std::size_t j = 0; j < kPasses; ++j) {
            m_lists[j] = scratch + listStart + j * m_capacity * sizeof(std::uint32_t);
        }
    }

    // Records that `pixel`, black, turned white, and flags its black
    // neighbours for the passes in `passes` (bit j for pass j).
    void Removed(std::ptrdiff_t pixel, std::uint32_t passes) {
        m_map[pixel] =
            static_cast<std::uint8_t>((m_map[pixel] & ~kBlackState) | kWhiteState | kWasRemoved);
        for (std::size_t d = 0; d < m_around.size(); ++d) {
            const std::ptrdiff_t q = pixel + m_around[d];
            if ((m_map[q] & kBlackState) == 0) continue;
            const std::uint32_t fresh = passes & kHelps[d] & ~std::uint32_t{m_map[q]};
            if (fresh == 0) continue;
            m_map[q] = static_cast<std::uint8_t>(m_map[q] | fresh);
            for (std::size_t j = 0; j < kPasses; ++j) {
                if ((fresh >> j & 1u) != 0) Append(j, static_cast<std::uint32_t>(q));
            }
        }
    }

    // One pass of a later sweep: judges every flagged pixel on the image as it
    // is, then removes those that fit; returns how many.
    std::int32_t RunPass(std::size_t j) {
        switch (kPassStarts[j]) {
            case 2:
                return RunPassFor<2>(j);
            case 6:
                return RunPassFor<6>(j);
            case 0:
                return RunPassFor<0>(j);
            default:
                return RunPassFor<4>(j);
        }
    }

    // Whitens in `plane` every pixel removed since the map was made.
    void WriteRemovals(std::uint8_t* plane) {
        ScanFlags(kWasRemoved, [plane](std::ptrdiff_t q) { WhitenPixel(plane, q); });
    }

   private:
    template <std::int32_t K>
    std::int32_t RunPassFor(std::size_t j) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << j);
        // Clears the pass's flag of q and tells whether the pass removes it.
        auto removes = [&](std::ptrdiff_t q) {
            m_map[q] = static_cast<std::uint8_t>(m_map[q] & ~bit);
            return ((m_map[q] & kBlackState) != 0) & Removable<K>(q);
        };
        auto judge = [&](std::ptrdiff_t q) {
            if (removes(q)) m_map[q] |= kRemove;
        };
        std::int32_t removed = 0;
        auto remove = [&](std::ptrdiff_t q) {
            if ((m_map[q] & kRemove) == 0) return;
            m_map[q] = static_cast<std::uint8_t>(m_map[q] & ~kRemove);
            ++removed;
            Removed(q, (1u << kPasses) - 1);
        };
        if (m_overflow[j]) {
            m_overflow[j] = false;
            m_counts[j] = 0;
            ScanFlags(bit, judge);
            ScanFlags(kRemove, remove);
            return removed;
        }
        const std::size_t judged = m_counts[j];
        // The pixels judged removable are gathered at the front of the list,
        // in the order judged, so the removals visit only them.
        std::size_t removable = 0;
        for (std::size_t i = 0; i < judged; ++i) {
            if (i + kLookAhead < judged) {
                const std::uint8_t* ahead = m_map + Entry(j, i + kLookAhead);
                __builtin_prefetch(ahead + m_around[1], 1);
                __builtin_prefetch(ahead, 1);
                __builtin_prefetch(ahead + m_around[5], 1);
            }
            const std::ptrdiff_t q = Entry(j, i);
            // Written in any case and kept when removable: no branch to mispredict.
            SetEntry(j, removable, q);
            removable += removes(q) ? 1 : 0;
        }
        for (std::size_t i = 0; i < removable; ++i) Removed(Entry(j, i), (1u << kPasses) - 1);
        // Pixels flagged for this pass during its own removals wait for the
        // next sweep; they move to the front.
        std::memmove(m_lists[j], m_lists[j] + judged * sizeof(std::uint32_t),
                     (m_counts[j] - judged) * sizeof(std::uint32_t));
        m_counts[j] -= judged;
        return static_cast<std::int32_t>(removable);
    }

    static constexpr std::uint8_t kRemove = 1u << 4;  // judged removable this pass
    static constexpr std::size_t kLookAhead = 16;
    static constexpr std::uint8_t kWasRemoved = 1u << 5;
    static constexpr std::uint8_t kBlackState = 1u << 6;
    static constexpr std::uint8_t kWhiteState = 1u << 7;

    TESSILO_VECTOR_CLONES static void MapStates(std::uint8_t* levels, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            levels[i] = levels[i] == kBlack ? kBlackState : levels[i] == kWhite ? kWhiteState : 0;
        }
    }

    // Whether one of the templates K, K + 1, K + 2 fits q's neighbours, as
    // one and-or of their states with the white bit shifted onto the black
    // one, so that both runs of every template test the same bit. All three
    // want neighbour K + 2 black and K + 6 white.
    template <std::int32_t K>
    bool Removable(std::ptrdiff_t q) const {
        auto black = [&](std::int32_t d) -> std::uint32_t {
            return m_map[q + m_around[(K + d) & 7]];
        };
        auto white = [&](std::int32_t d) -> std::uint32_t {
            return m_map[q + m_around[(K + d) & 7]] >> 1;
        };
        const std::uint32_t fits = black(2) & white(6) &
                                   ((black(0) & black(1) & white(4) & white(5)) |
                                    (black(1) & black(3) & white(5) & white(7)) |
                                    (black(3) & black(4) & white(7) & white(8)));
        return (fits & kBlackState) != 0;
    }

    void Append(std::size_t j, std::uint32_t pixel) {
        if (m_counts[j] == m_capacity) {
            m_overflow[j] = true;
            return;
        }
        SetEntry(j, m_counts[j]++, pixel);
    }

    void SetEntry(std::size_t j, std::size_t i, std::ptrdiff_t pixel) {
        const auto entry = static_cast<std::uint32_t>(pixel);
        std::memcpy(m_lists[j] + i * sizeof entry, &entry, sizeof entry);
    }

    std::ptrdiff_t Entry(std::size_t j, std::size_t i) const {
        std::uint32_t pixel;
        std::memcpy(&pixel, m_lists[j] + i * sizeof pixel, sizeof pixel);
        return pixel;
    }

    // Calls visit(q) for each pixel whose state has `bit`, in order, eight
    // states a step. A visit changes no other state's `bit`.
    template <class Visit>
    void ScanFlags(std::uint8_t bit, Visit visit) {
        const std::uint64_t inEach = bit * std::uint64_t{0x0101010101010101};
        std::size_t q = 0;
        for (; q + 8 <= m_pixels; q += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, m_map + q, 8);
            for (std::uint64_t hits = eight & inEach; hits != 0; hits &= hits - 1) {
                visit(static_cast<std::ptrdiff_t>(q) + std::countr_zero(hits) / 8);
            }
        }
        for (; q < m_pixels; ++q) {
            if ((m_map[q] & bit) != 0) visit(static_cast<std::ptrdiff_t>(q));
        }
    }

    std::uint8_t* m_map;
    std::size_t m_pixels;
    std::array<std::ptrdiff_t, 8> m_around;  // neighbour steps, clockwise from the upper left
    std::size_t m_capacity = 0;
    std::array<std::uint8_t*, kPasses> m_lists{};
    std::array<std::size_t, kPasses> m_counts{};
    std::array<bool, kPasses> m_overflow{};
};

// A row of levels as the bit sets of level_bits.h.
struct BitRow {
    std::uint64_t* black;
    std::uint64_t* white;
};

// Marks (bit set) the black pixels of the middle row that one of the
// templates K, K + 1, K + 2 fits, judged on the three rows, for the columns
// of data words 1..words-2. Each neighbour of a whole word of pixels is the
// row above, the row itself or the row below, shifted by a column or not.
template <std::int32_t K>
[[gnu::always_inline]] inline void JudgeWordsFor(BitRow up, BitRow mid, BitRow down,
                                                 std::uint64_t* __restrict marks,
                                                 std::size_t words) {
    for (std::size_t x = 1; x + 1 < words; ++x) {
        // Neighbours clockwise from the upper left.
        const std::uint64_t black[8] = {
            LeftOf(up.black, x),    up.black[x],   RightOf(up.black, x),  RightOf(mid.black, x),
            RightOf(down.black, x), down.black[x], LeftOf(down.black, x), LeftOf(mid.black, x)};
        const std::uint64_t white[8] = {
            LeftOf(up.white, x),    up.white[x],   RightOf(up.white, x),  RightOf(mid.white, x),
            RightOf(down.white, x), down.white[x], LeftOf(down.white, x), LeftOf(mid.white, x)};
        auto fits = [&](std::int32_t d) {
            return black[d & 7] & black[(d + 1) & 7] & black[(d + 2) & 7] & white[(d + 4) & 7] &
                   white[(d + 5) & 7] & white[(d + 6) & 7];
        };
        marks[x] = mid.black[x] & (fits(K) | fits(K + 1) | fits(K + 2));
    }
}

TESSILO_VECTOR_CLONES void JudgeWords(std::int32_t k, BitRow up, BitRow mid, BitRow down,
                                      std::uint64_t* marks, std::size_t words) {
    switch (k) {
        case 2:
            JudgeWordsFor<2>(up, mid, down, marks, words);
            break;
        case 6:
            JudgeWordsFor<6>(up, mid, down, marks, words);
            break;
        case 0:
            JudgeWordsFor<0>(up, mid, down, marks, words);
            break;
        default:
            JudgeWordsFor<4>(up, mid, down, marks, words);
            break;
    }
}

// Marks the pixels of the interior columns 1..width-2 of the middle row that
// pass start k removes.
void JudgeRow(std::int32_t k, BitRow up, BitRow mid, BitRow down, std::uint64_t* marks,
              std::size_t width) {
    JudgeWords(k, up, mid, down, marks, BitWords(width));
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

// One pass over the interior with start number kPassStarts[j], judging on
// `snapshot` and whitening in `result`. Each removal is passed to
// removed(pixel) after it is made.
template <class Removed>
void FullPass(const std::uint8_t* snapshot, std::uint8_t* result, std::int32_t width,
              std::int32_t height, std::size_t j, Removed removed) {
    // Only interior pixels are judged, and the first rows read are 0 and 1.
    if (width < 3 || height < 3) return;
    const auto w = static_cast<std::size_t>(width);
    BitRows rows(w, 3, 1);
    std::uint64_t* marks = rows.Set(6);
    auto read = [&](std::int32_t row, BitRow into) {
        ReadLevelBits(snapshot + static_cast<std::size_t>(row) * w * 3, w, into.black, into.white);
    };
    BitRow up = rows.Row(0);
    BitRow mid = rows.Row(1);
    BitRow down = rows.Row(2);
    read(0, up);
    read(1, mid);
    for (std::int32_t row = 1; row < height - 1; ++row) {
        read(row + 1, down);
        JudgeRow(kPassStarts[j], up, mid, down, marks, w);
        const std::ptrdiff_t rowStart = static_cast<std::ptrdiff_t>(row) * width;
        ForEachSetBit(marks, w, [&](std::size_t column) {
            const std::ptrdiff_t pixel = rowStart + static_cast<std::ptrdiff_t>(column);
            WhitenPixel(result, pixel);
            removed(pixel);
        });
        const BitRow oldUp = up;
        up = mid;
        mid = down;
        down = oldUp;
    }
}

// A whole sweep over the levels of `plane`, each row read once: pass j judges
// row r when pass j - 1 has judged row r + 1, so the four passes run two rows
// apart down a ring of bit rows that holds the image as the passes leave it.
// A pass sees the rows below unchanged by itself and keeps the row above as it
// was before its own removals, so each pass judges the image as the previous
// one left it. Reads nothing of `plane` but rows no pass has reached yet;
// calls removed(j, pixel) for each pixel pass j removes.
template <class Removed>
void PipelinedSweep(const std::uint8_t* plane, std::int32_t width, std::int32_t height,
                    Removed removed) {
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
        ReadLevelBits(plane + static_cast<std::size_t>(row) * w * 3, w, into.black, into.white);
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
            JudgeRow(kPassStarts[j], above, mid, ringRow(row + 1), marks, w);
            CopyRow(mid, above, words);
            for (std::size_t x = 1; x + 1 < words; ++x) {
                mid.black[x] &= ~marks[x];
                mid.white[x] |= marks[x];
            }
            const std::size_t rowStart = static_cast<std::size_t>(row) * w;
            ForEachSetBit(marks, w, [&](std::size_t column) {
                removed(j, static_cast<std::ptrdiff_t>(rowStart + column));
            });
        }
    }
}

}  // namespace

std::int32_t ThinPassPacked(std::uint8_t* test, std::uint8_t* result, std::int32_t width,
                            std::int32_t height, std::int32_t pass) {
    std::memcpy(test, result, static_cast<std::size_t>(width) * height * 3);
    std::int32_t removed = 0;
    FullPass(test, result, width, height, static_cast<std::size_t>(pass),
             [&removed](std::ptrdiff_t) { ++removed; });
    return removed;
}

void ThinPacked(std::uint8_t* first, std::uint8_t* second, std::int32_t width,
                std::int32_t height) {
    // Both planes start equal; the first must end as the fourth pass's
    // snapshot, the image after three passes.
    PipelinedSweep(second, width, height, [&](std::size_t j, std::ptrdiff_t pixel) {
        WhitenPixel(second, pixel);
        if (j + 1 < kPasses) WhitenPixel(first, pixel);
    });
}

void ThinToStablePacked(std::uint8_t* first, std::uint8_t* second, std::int32_t width,
                        std::int32_t height) {
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    const std::size_t planeBytes = pixels * 3;
    if (width >= 3 && height >= 3) {
        // The state map and the lists are scratch in the first plane.
        PendingPixels pending(first, planeBytes, second, width, height);
        // The first sweep judges every pixel. A removal in pass j flags its
        // neighbours for passes 0..j of the next sweep; later passes of this
        // sweep judge everything anyway. The plane takes the removals at the
        // end, with those of the later sweeps.
        std::int32_t removed = 0;
        PipelinedSweep(second, width, height, [&](std::size_t j, std::ptrdiff_t pixel) {
            ++removed;
            pending.Removed(pixel, (2u << j) - 1);
        });
        while (removed > 0) {
            removed = 0;
            for (std::size_t j = 0; j < kPasses; ++j) removed += pending.RunPass(j);
        }
        pending.WriteRemovals(second);
    }
    // The last sweep removed nothing, so its snapshots equal the result.
    std::memcpy(first, second, planeBytes);
}
