#include "imaging/thin_passes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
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
#include "platform/large_block.h"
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

// The pixels of a word that one of the templates K, K + 1, K + 2 fits,
// given each neighbour's black and white bits, clockwise from the upper left.
template <std::int32_t K>
[[gnu::always_inline]] inline std::uint64_t Fits(const std::uint64_t (&black)[8],
                                                 const std::uint64_t (&white)[8]) {
    auto fits = [&](std::int32_t d) {
        return black[d & 7] & black[(d + 1) & 7] & black[(d + 2) & 7] & white[(d + 4) & 7] &
               white[(d + 5) & 7] & white[(d + 6) & 7];
    };
    return fits(K) | fits(K + 1) | fits(K + 2);
}

// The neighbours of the pixels of word x of the middle of three rows of one
// bit set, clockwise from the upper left: each is the row above, the row
// itself or the row below, shifted by a column or not.
[[gnu::always_inline]] inline void Neighbours(const std::uint64_t* up, const std::uint64_t* mid,
                                              const std::uint64_t* down, std::size_t x,
                                              std::uint64_t (&of)[8]) {
    of[0] = LeftOf(up + x);
    of[1] = up[x];
    of[2] = RightOf(up + x);
    of[3] = RightOf(mid + x);
    of[4] = RightOf(down + x);
    of[5] = down[x];
    of[6] = LeftOf(down + x);
    of[7] = LeftOf(mid + x);
}

// Marks (bit set) the black pixels of word x of the middle row that one of
// the templates K, K + 1, K + 2 fits, judged on the three rows.
template <std::int32_t K>
[[gnu::always_inline]] inline std::uint64_t JudgeWord(BitRow up, BitRow mid, BitRow down,
                                                      std::size_t x) {
    std::uint64_t black[8];
    std::uint64_t white[8];
    Neighbours(up.black, mid.black, down.black, x, black);
    Neighbours(up.white, mid.white, down.white, x, white);
    return mid.black[x] & Fits<K>(black, white);
}

// JudgeWord for rows whose every pixel is black or white, from the black
// bits alone. A padding bit reads as white here, but it neighbours only the
// border columns, which are white and never judged.
template <std::int32_t K>
[[gnu::always_inline]] inline std::uint64_t JudgeBinaryWord(const std::uint64_t* up,
                                                            const std::uint64_t* mid,
                                                            const std::uint64_t* down,
                                                            std::size_t x) {
    std::uint64_t black[8];
    Neighbours(up, mid, down, x, black);
    std::uint64_t white[8];
    for (std::size_t d = 0; d < 8; ++d) white[d] = ~black[d];
    return mid[x] & Fits<K>(black, white);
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
// no row before the passes reach it; calls removed(j, row, column, bits) for
// each word of a row where pass j removes pixels: bit i for column + i.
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
            for (std::size_t x = 1; x + 1 < words; ++x) {
                if (marks[x] != 0)
                    removed(j, static_cast<std::size_t>(row), (x - 1) * 64, marks[x]);
            }
        }
    }
}

// The state of the image during the later sweeps as bit sets of the whole
// image, a row of BitWords(width) words after another, judged a word of 64
// pixels at a time. Per pass a bit per word says that the word holds a pixel
// the pass must judge again. A word is flagged for every pass a removal may
// concern when a pixel of it or next to it turns white: removals only ever
// turn black pixels white, so a pixel that failed a pass and saw no
// neighbour change fails it again. Judging a whole word judges other pixels
// along, which gives them the answer they had, so the passes remove exactly
// what a full pass would. The border rows and columns are white, so no word
// of them is ever flagged. An image of black and white alone is judged from
// its black bits, half the words to read.
//
// A pass takes its flagged words in pieces of some thousands, each in the
// order they lie in memory, and removes what a piece's judgements found
// once the piece is judged, while its words are still in the cache. A pass
// with many words shares its pieces with a second thread, each piece judging
// its words as the pass found them: removals whose words another piece
// reads or flags are held until every piece is done. So is a removal of the
// first sweep near where its halves meet.
class PendingWords {
   public:
    // The bytes the state of an image of width x height takes: black, white
    // and the marks of the words with removals a word each, those words, and
    // per pass a flag bit per word.
    static std::size_t BytesFor(std::int32_t width, std::int32_t height) {
        const std::size_t words = Words(width, height);
        return (3 * words + words / 2 + 1 + kPasses * (FlagUnits(words) + 1)) *
               sizeof(std::uint64_t);
    }

    // In BytesFor(width, height) bytes at `memory`, aligned for 8-byte words.
    PendingWords(void* memory, const std::uint8_t* plane, std::int32_t width, std::int32_t height)
        : m_width(width),
          m_height(height),
          m_words(BitWords(static_cast<std::size_t>(width))),
          m_flagUnits(FlagUnits(Words(width, height))),
          m_middleWord(static_cast<std::size_t>(height / 2) * m_words),
          // The first sweep judges every word.
          m_lastJudged(Words(width, height)) {
        const std::size_t words = Words(width, height);
        m_black = ::new (memory) std::uint64_t[3 * words];
        m_white = m_black + words;
        m_marks = m_white + words;
        // A unit more than the words need, for the flags that spill past
        // the last word.
        m_flags = ::new (m_marks + words) std::uint64_t[kPasses * (m_flagUnits + 1)]();
        m_marked = ::new (m_flags + kPasses * (m_flagUnits + 1)) std::uint32_t[words];
        const auto w = static_cast<std::size_t>(width);
        // Whether each thread found every pixel of its rows black or white.
        std::array<bool, 2> binary{true, true};
        ForRowPieces(width, height,
                     [&](std::int32_t worker, std::int32_t firstRow, std::int32_t endRow) {
                         for (auto row = static_cast<std::size_t>(firstRow);
                              row < static_cast<std::size_t>(endRow); ++row) {
                             std::uint64_t* const black = &m_black[row * m_words];
                             std::uint64_t* const white = &m_white[row * m_words];
                             ReadLevelBits(plane + row * w * 3, w, black, white);
                             if (!EveryColumnSet(black, white, w))
                                 binary[static_cast<std::size_t>(worker)] = false;
                         }
                     });
        m_binary = binary[0] && binary[1];
    }

    // Records that the pixels `bits` of a word (bit i for column + i, column
    // a multiple of 64), black, turned white, and flags the words of their
    // neighbours for the passes in `passes` (bit j for pass j). The halves of
    // a sweep may call this at once, each for the rows ForTwoHalves gives it;
    // RemoveHeld then finishes what they left.
    void Removed(std::size_t row, std::size_t column, std::uint64_t bits, std::uint32_t passes) {
        const Removal removal{row * m_words + column / 64 + 1, bits, passes};
        const bool upper = removal.at < m_middleWord;
        const std::size_t first = upper ? 0 : m_middleWord;
        const std::size_t end = upper ? m_middleWord : Words(m_width, m_height);
        if (NearOtherWords(removal.at, first, end)) {
            m_held[upper ? 0 : 1].push_back(removal);
        } else {
            RemoveNow(removal);
        }
    }

    // Carries out the removals held back for being near another piece.
    void RemoveHeld() {
        for (std::vector<Removal>& held : m_held) {
            for (const Removal& removal : held) RemoveNow(removal);
            held.clear();
        }
    }

    // One pass of a later sweep: judges every flagged word on the image as it
    // is, then removes what fits, telling `watch`; returns how many pixels.
    template <class Watch>
    std::int32_t RunPass(std::size_t j, Watch& watch) {
        // Pieces of whole flag units; the last may be shorter.
        const std::size_t pieces = (m_flagUnits + kPieceUnits - 1) / kPieceUnits;
        std::vector<PieceResult>& results = m_pieceResults;
        results.resize(pieces);
        if (m_held.size() < pieces) m_held.resize(pieces);
        auto piece = [&](std::int32_t, std::int32_t index) {
            const auto p = static_cast<std::size_t>(index);
            const std::size_t firstUnit = p * kPieceUnits;
            results[p] =
                JudgePiece(j, firstUnit, std::min(firstUnit + kPieceUnits, m_flagUnits), m_held[p]);
        };
        if (m_lastJudged < kWordsWorthTwoThreads || pieces < 2 || pieces > kMostPieces ||
            !SharePiecesOf(static_cast<std::int32_t>(pieces), piece)) {
            for (std::size_t p = 0; p < pieces; ++p) piece(0, static_cast<std::int32_t>(p));
        }
        std::int32_t removed = 0;
        m_lastJudged = 0;
        for (std::size_t p = 0; p < pieces; ++p) {
            removed += results[p].removed;
            m_lastJudged += results[p].judged;
            const std::size_t first = p * kPieceUnits * 64;
            for (std::size_t i = first; i < first + results[p].marked; ++i) {
                watch.Removed(m_marked[i] / m_words, (m_marked[i] % m_words - 1) * 64, m_marks[i]);
            }
        }
        RemoveHeld();
        return removed;
    }

    // Whitens every pixel removed since the bit sets were made in `plane`,
    // which still holds the image they were made of, and in `also`. A picture of black and white
    // alone keeps its white bits as they were made, so that what was neither white nor is black now
    // was removed; any other is read again.
    void WriteRemovals(std::uint8_t* plane, std::uint8_t* also) const {
        const auto w = static_cast<std::size_t>(m_width);
        // The columns of the last word that lie in the row.
        const std::size_t last = 1 + (w - 1) / 64;
        const std::uint64_t inRow = ~std::uint64_t{0} >> (63 - (w - 1) % 64);
        ForRowPieces(m_width, m_height,
                     [&](std::int32_t, std::int32_t firstRow, std::int32_t endRow) {
                         std::vector<std::uint64_t> removed(2 * m_words);
                         for (auto row = static_cast<std::size_t>(firstRow);
                              row < static_cast<std::size_t>(endRow); ++row) {
                             const std::uint64_t* black = &m_black[row * m_words];
                             if (m_binary) {
                                 const std::uint64_t* white = &m_white[row * m_words];
                                 for (std::size_t x = 1; x <= last; ++x)
                                     removed[x] = ~(white[x] | black[x]);
                                 removed[last] &= inRow;
                             } else {
                                 ReadLevelBits(plane + row * w * 3, w, removed.data(),
                                               removed.data() + m_words);
                                 for (std::size_t x = 0; x < m_words; ++x) removed[x] &= ~black[x];
                             }
                             ForEachSetBit(removed.data(), w, [&](std::size_t column) {
                                 const auto pixel = static_cast<std::ptrdiff_t>(row * w + column);
                                 WhitenPixel(plane, pixel);
                                 WhitenPixel(also, pixel);
                             });
                         }
                     });
    }

   private:
    // Pixels `bits` of word `at` turned white, to flag for `passes`.
    struct Removal {
        std::size_t at;
        std::uint64_t bits;
        std::uint32_t passes;
    };

    // What a piece of a pass removed and judged.
    struct PieceResult {
        std::int32_t removed = 0;
        std::size_t judged = 0;
        std::size_t marked = 0;  // words with removals
    };

    // Whether every one of the `count` columns of a row is black or white.
    static bool EveryColumnSet(const std::uint64_t* black, const std::uint64_t* white,
                               std::size_t count) {
        const std::size_t full = count / 64;
        std::uint64_t missing = 0;
        for (std::size_t x = 1; x <= full; ++x) missing |= ~(black[x] | white[x]);
        const std::uint64_t rest = (std::uint64_t{1} << (count % 64)) - 1;
        missing |= rest & ~(black[full + 1] | white[full + 1]);
        return missing == 0;
    }

    // Handing pieces to the other thread costs more than judging a few
    // thousand words: a pass shares its pieces only after a pass that judged
    // this many words.
    static constexpr std::size_t kWordsWorthTwoThreads = std::size_t{1} << 13;
    // Flag units of a piece: few enough pieces that taking one costs
    // nothing measurable, and many words to a piece, so that few removals
    // lie near another piece.
    static constexpr std::size_t kPieceUnits = 128;

    // Whether a removal in word `at` reads or flags a word that the pieces
    // of other words than first..end-1 may judge, flag or remove from,
    // counting in whole flag units.
    bool NearOtherWords(std::size_t at, std::size_t first, std::size_t end) const {
        const std::size_t reach = 2 * (m_words + 1) + 64;
        return (first > 0 && at < first + reach) ||
               (end < Words(m_width, m_height) && at + reach >= end);
    }

    // Judges the words flagged for pass j in the flag units firstUnit..
    // endUnit-1, clearing the flags as it reads them, so that the pass's own
    // removals flag words for the next sweep, and removes what fits, holding
    // in `held` the removals near other pieces. The words with removals are
    // left in order from the piece's first word on in m_marked, their marks
    // beside them in m_marks.
    TESSILO_VECTOR_CLONES PieceResult JudgePiece(std::size_t j, std::size_t firstUnit,
                                                 std::size_t endUnit, std::vector<Removal>& held) {
        return WithPassStart(
            j, [&](auto start) __attribute__((always_inline)) {
                constexpr std::int32_t kStart = decltype(start)::value;
                return m_binary ? JudgeAndRemove<kStart, true>(j, firstUnit, endUnit, held)
                                : JudgeAndRemove<kStart, false>(j, firstUnit, endUnit, held);
            });
    }

    template <std::int32_t K, bool kBinary>
    [[gnu::always_inline]] PieceResult JudgeAndRemove(std::size_t j, std::size_t firstUnit,
                                                      std::size_t endUnit,
                                                      std::vector<Removal>& held) {
        // The rows above, at and below a word are the first three rows seen
        // from the word above it, which never lies in the top row.
        const BitRow up = Row(0);
        const BitRow mid = Row(m_words);
        const BitRow down = Row(2 * m_words);
        const std::size_t first = firstUnit * 64;
        const std::size_t end = endUnit * 64;
        std::uint32_t* const marked = m_marked + first;
        std::uint64_t* const marks = m_marks + first;
        std::size_t count = 0;
        std::size_t judged = 0;
        for (std::size_t unit = firstUnit; unit < endUnit; ++unit) {
            std::uint64_t& flags = m_flags[unit * kPasses + j];
            std::uint64_t flagged = flags;
            if (flagged == 0) continue;
            flags = 0;
            for (; flagged != 0; flagged &= flagged - 1) {
                const std::size_t at =
                    unit * 64 + static_cast<std::size_t>(std::countr_zero(flagged));
                const std::size_t x = at - m_words;
                const std::uint64_t fits =
                    kBinary ? JudgeBinaryWord<K>(up.black, mid.black, down.black, x)
                            : JudgeWord<K>(up, mid, down, x);
                marked[count] = static_cast<std::uint32_t>(at);
                marks[count] = fits;
                count += fits != 0 ? 1 : 0;
                ++judged;
            }
        }
        // Every word of the piece judged, its removals follow, but for those
        // whose words another piece reads or flags meanwhile.
        std::int32_t removed = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Removal removal{marked[i], marks[i], (1u << kPasses) - 1};
            removed += std::popcount(removal.bits);
            if (NearOtherWords(removal.at, first, end)) {
                held.push_back(removal);
            } else {
                RemoveNow(removal);
            }
        }
        return {removed, judged, count};
    }

    // Turns the pixels white and flags around them.
    [[gnu::always_inline]] void RemoveNow(const Removal& removal) {
        m_black[removal.at] &= ~removal.bits;
        if (!m_binary) m_white[removal.at] |= removal.bits;
        FlagAround(removal.at, removal.bits, removal.passes);
    }

    // The bit sets from word `at` on.
    BitRow Row(std::size_t at) { return {&m_black[at], &m_white[at]}; }

    // Flags for `passes` the words holding the neighbours of the pixels
    // `bits` of word `at`: the words above, beside and below, and those to
    // the left and right where a pixel at the word's edge has neighbours.
    // A word without black pixels has none to judge, now or ever. Without a
    // branch on what it finds: which words those are is past predicting.
    [[gnu::always_inline]] void FlagAround(std::size_t at, std::uint64_t bits,
                                           std::uint32_t passes) {
        // Bit w for word at - 1 + w of a row.
        const std::uint64_t near = (bits & 1) | 2 | (bits >> 63) << 2;
        for (const std::size_t first : {at - 1 - m_words, at - 1, at - 1 + m_words}) {
            std::uint64_t words = 0;
            for (std::size_t w = 0; w < 3; ++w) {
                words |= static_cast<std::uint64_t>(m_black[first + w] != 0) << w;
            }
            words &= near;
            std::uint64_t* const flags = &m_flags[first / 64 * kPasses];
            const std::size_t shift = first % 64;
            // The words past the unit's last, in the next unit.
            const std::uint64_t spill = words >> 1 >> (63 - shift);
            for (std::size_t j = 0; j < kPasses; ++j) {
                const std::uint64_t mask = (passes >> j & 1u) != 0 ? ~std::uint64_t{0} : 0;
                flags[j] |= words << shift & mask;
                flags[kPasses + j] |= spill & mask;
            }
        }
    }

    static std::size_t Words(std::int32_t width, std::int32_t height) {
        return BitWords(static_cast<std::size_t>(width)) * static_cast<std::size_t>(height);
    }
    // The 8-byte words that hold a flag bit per word.
    static std::size_t FlagUnits(std::size_t words) { return (words + 63) / 64; }

    std::int32_t m_width;
    std::int32_t m_height;
    std::size_t m_words;       // per row
    std::size_t m_flagUnits;   // per pass
    std::size_t m_middleWord;  // the first word of the lower half of the rows
    std::size_t m_lastJudged;  // words judged by the pass before
    bool m_binary;             // every pixel black or white
    std::uint64_t* m_black;
    std::uint64_t* m_white;
    std::uint64_t* m_marks;   // per word with removals, during a pass
    std::uint32_t* m_marked;  // those words
    // Bit `at` % 64 of entry (at / 64) * kPasses + j: word `at` flagged for
    // pass j; the flags of a unit's words for all passes share a cache line.
    std::uint64_t* m_flags;
    std::vector<std::vector<Removal>> m_held{2};  // per piece, or per half
    std::vector<PieceResult> m_pieceResults;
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

// One sweep over the packed rows of `plane`: calls remove(j, row, column,
// bits) for the pixels pass j removes as PipelinedSweep does, which may
// whiten them in `plane`, and returns what each pass removed. Each row goes
// into `copy` as well, unless it is null, before any removal in it. On a
// large plane the upper and the lower half of the rows at once, each
// copying and calling remove for rows of its own only.
template <class Remove>
PassCounts HalvesSweep(const std::uint8_t* plane, std::uint8_t* copy, std::int32_t width,
                       std::int32_t height, Remove remove) {
    const auto w = static_cast<std::size_t>(width);
    const auto planeRows = RowsOf(plane, width);
    auto copyRow = [&](std::int32_t row, const std::uint8_t* from) {
        if (copy != nullptr) std::memcpy(copy + static_cast<std::size_t>(row) * w * 3, from, w * 3);
        return from;
    };
    if (width < 3 || height < 3) {
        // Too small for a template to fit: the sweep reads no row.
        if (copy != nullptr) std::memcpy(copy, plane, w * static_cast<std::size_t>(height) * 3);
        return PassCounts{};
    }
    if (w * static_cast<std::size_t>(height) < kTwoHalvesPixels || height < 4 * kSeamReach) {
        PassCounts removed{};
        PipelinedSweep([&](std::int32_t row) { return copyRow(row, planeRows(row)); }, width,
                       height,
                       [&](std::size_t j, std::size_t row, std::size_t column, std::uint64_t bits) {
                           removed[j] += std::popcount(bits);
                           remove(j, row, column, bits);
                       });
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
        auto rowAt = [&](std::int32_t row) {
            const std::int32_t imageRow = top + row;
            const bool inSeam = imageRow >= seamTop && imageRow < middle + kSeamReach;
            const std::uint8_t* from = inSeam ? seamRows(imageRow - seamTop) : planeRows(imageRow);
            return imageRow >= firstRow && imageRow < endRow ? copyRow(imageRow, from) : from;
        };
        // Counted on this half's own thread, away from the other's counts.
        PassCounts removed{};
        PipelinedSweep(rowAt, width, end - top,
                       [&](std::size_t j, std::size_t row, std::size_t column, std::uint64_t bits) {
                           const auto imageRow = static_cast<std::size_t>(top) + row;
                           if (imageRow >= static_cast<std::size_t>(firstRow) &&
                               imageRow < static_cast<std::size_t>(endRow)) {
                               removed[j] += std::popcount(bits);
                               remove(j, imageRow, column, bits);
                           }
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

// One sweep of packed planes; the first ends as the fourth pass's snapshot,
// the image after three passes, or with `firstTakesResult` as the result.
template <class Watch>
PassCounts PackedSweep(std::uint8_t* first, std::uint8_t* second, std::int32_t width,
                       std::int32_t height, Watch& watch, Holds holds, bool firstTakesResult) {
    const auto w = static_cast<std::size_t>(width);
    return HalvesSweep(
        holds == Holds::kSecond ? second : first,
        holds == Holds::kBoth    ? nullptr
        : holds == Holds::kFirst ? second
                                 : first,
        width, height, [&](std::size_t j, std::size_t row, std::size_t column, std::uint64_t bits) {
            for (std::uint64_t left = bits; left != 0; left &= left - 1) {
                const auto pixel = static_cast<std::ptrdiff_t>(
                    row * w + column + static_cast<std::size_t>(std::countr_zero(left)));
                WhitenPixel(second, pixel);
                if (j + 1 < kPasses || firstTakesResult) WhitenPixel(first, pixel);
            }
            watch.Removed(row, column, bits);
        });
}

// One sweep from the image that `holds` names, as PackedSweep leaves the
// planes. Returns how many pixels it removed.
template <class Watch>
std::int32_t Sweep(std::uint8_t* test, std::uint8_t* result, const ImageGeometry& g, Watch& watch,
                   Holds holds, bool testTakesResult = false) {
    PassCounts removed{};
    if (PackedRows(g)) {
        removed = PackedSweep(test, result, g.width, g.height, watch, holds, testTakesResult);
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
// nothing; both end as the result.
template <class Watch>
void PackedSweepsUntilStable(std::uint8_t* first, std::uint8_t* second, std::int32_t width,
                             std::int32_t height, Watch& watch) {
    const std::size_t planeBytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    if (width < 3 || height < 3) {
        // No pixel has the neighbours a template needs: one sweep, empty.
        std::memcpy(second, first, planeBytes);
        watch.Swept(PassCounts{});
        return;
    }
    // The state of the later sweeps takes a block of its own; both planes
    // take the removals at the end.
    const std::unique_ptr<std::uint8_t, LargeBlockFree> block(
        AllocateLargeBlock(PendingWords::BytesFor(width, height)));
    if (block) {
        PendingWords pending(block.get(), first, width, height);
        // The first sweep judges every pixel and copies the image into the
        // second plane. A removal in pass j flags its neighbours for passes
        // 0..j of the next sweep; later passes of this sweep judge everything
        // anyway. The planes take the removals at the end, with those of the
        // later sweeps.
        PassCounts removed = HalvesSweep(
            first, second, width, height,
            [&](std::size_t j, std::size_t row, std::size_t column, std::uint64_t bits) {
                pending.Removed(row, column, bits, (2u << j) - 1);
                watch.Removed(row, column, bits);
            });
        pending.RemoveHeld();
        watch.Swept(removed);
        while (Total(removed) > 0) {
            for (std::size_t j = 0; j < kPasses; ++j) removed[j] = pending.RunPass(j, watch);
            watch.Swept(removed);
        }
        pending.WriteRemovals(second, first);
        return;
    }
    // Without memory for the state, whole sweeps until one removes nothing.
    // The last removed nothing, so its snapshots equal the result.
    const ImageGeometry packed{width, height, 3, width * 3, 0};
    for (Holds holds = Holds::kFirst; Sweep(first, second, packed, watch, holds) > 0;
         holds = Holds::kBoth) {
        std::memcpy(first, second, planeBytes);
    }
}

}  // namespace

void SweepOnce(std::uint8_t* first, std::uint8_t* second, const ImageGeometry& geometry,
               bool firstTakesResult) {
    WithWatch(geometry, [&](auto& watch) {
        Sweep(first, second, geometry, watch, Holds::kFirst, firstTakesResult);
    });
}

void SweepUntilStable(std::uint8_t* first, std::uint8_t* second, const ImageGeometry& geometry) {
    WithWatch(geometry, [&](auto& watch) {
        if (PackedRows(geometry)) {
            PackedSweepsUntilStable(first, second, geometry.width, geometry.height, watch);
            return;
        }
        // Each sweep that removes something turns black pixels white and
        // none back, so the loop ends.
        for (Holds holds = Holds::kFirst; Sweep(first, second, geometry, watch, holds) > 0;
             holds = Holds::kBoth) {
        }
    });
}

std::int32_t SweepWithSnapshot(std::uint8_t* test, std::uint8_t* result,
                               const ImageGeometry& geometry) {
    return WithWatch(geometry, [&](auto& watch) {
        return Sweep(test, result, geometry, watch, Holds::kSecond);
    });
}
