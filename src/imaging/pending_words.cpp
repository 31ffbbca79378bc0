// The judges of four words at once (FourWords below, and Fits over them) are
// always inlined, so no such vector crosses a call, where the baseline and
// the AVX2 forms would pass it differently.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "imaging/pending_words.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#include "imaging/vector_clones.h"
#include "imaging/whiten_bits.h"
#include "platform/row_sharing.h"

namespace {

// Whether every one of the `count` columns of a row is black or white.
bool EveryColumnSet(const std::uint64_t* black, const std::uint64_t* white, std::size_t count) {
    const std::size_t full = count / 64;
    std::uint64_t missing = 0;
    for (std::size_t x = 1; x <= full; ++x) missing |= ~(black[x] | white[x]);
    const std::uint64_t rest = (std::uint64_t{1} << (count % 64)) - 1;
    missing |= rest & ~(black[full + 1] | white[full + 1]);
    return missing == 0;
}

// Four words side by side, judged as one: the shifts and masks of a word,
// lane by lane.
using FourWords = std::uint64_t __attribute__((vector_size(32)));

[[gnu::always_inline]] inline FourWords LoadFour(const std::uint64_t* at) {
    FourWords words;
    std::memcpy(&words, at, sizeof words);
    return words;
}

// at[i] |= bits for the four words at `at`, in one step.
[[gnu::always_inline]] inline void OrFour(std::uint64_t* at, std::uint64_t bits) {
    const FourWords words = LoadFour(at) | FourWords{bits, bits, bits, bits};
    std::memcpy(at, &words, sizeof words);
}

// Lane i all ones where bit i of the index is set, and zero elsewhere.
constexpr auto kLaneMasks = [] {
    std::array<std::array<std::uint64_t, 4>, 16> masks{};
    for (std::size_t lanes = 0; lanes < masks.size(); ++lanes) {
        for (std::size_t i = 0; i < 4; ++i) masks[lanes][i] = 0 - (lanes >> i & 1);
    }
    return masks;
}();

// JudgeWord for the words mid[0..3], whose rows above and below begin at up
// and down, when every pixel is black or white: from the black bits alone. A
// padding bit reads as white here, but it neighbours only the border
// columns, which are white and never judged.
template <std::int32_t K>
[[gnu::always_inline]] inline FourWords JudgeFourBinaryWords(const std::uint64_t* up,
                                                             const std::uint64_t* mid,
                                                             const std::uint64_t* down) {
    auto leftOf = [](const std::uint64_t* at) __attribute__((always_inline)) {
        return LoadFour(at) << 1 | LoadFour(at - 1) >> 63;
    };
    auto rightOf = [](const std::uint64_t* at) __attribute__((always_inline)) {
        return LoadFour(at) >> 1 | LoadFour(at + 1) << 63;
    };
    const FourWords black[8] = {leftOf(up),    LoadFour(up),   rightOf(up),  rightOf(mid),
                                rightOf(down), LoadFour(down), leftOf(down), leftOf(mid)};
    FourWords white[8];
    for (std::size_t d = 0; d < 8; ++d) white[d] = ~black[d];
    return LoadFour(mid) & Fits<K>(black, white);
}

}  // namespace

PendingWords::PendingWords(void* memory, const std::uint8_t* plane, std::int32_t width,
                           std::int32_t height)
    : m_width(width),
      m_height(height),
      m_words(BitWords(static_cast<std::size_t>(width))),
      m_flagUnits(FlagUnits(Words(width, height))),
      // The first pass, which judges every word with a black pixel, shares
      // its pieces.
      m_lastJudged(Words(width, height)) {
    const std::size_t words = Words(width, height);
    m_black = ::new (memory) std::uint64_t[3 * words];
    m_white = m_black + words;
    m_marks = m_white + words;
    // A unit more than the words need, for the flags that spill past the
    // last word.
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
    // A word without black pixels has none to judge, now or ever.
    for (std::size_t unit = 0; unit < m_flagUnits; ++unit) {
        const std::size_t end = std::min(words, (unit + 1) * 64);
        std::uint64_t flagged = 0;
        for (std::size_t at = unit * 64; at < end; ++at) {
            flagged |= static_cast<std::uint64_t>(m_black[at] != 0) << (at % 64);
        }
        for (std::size_t j = 0; j < kPasses; ++j) m_flags[unit * kPasses + j] = flagged;
    }
}

// Whether a removal in word `at` reads or flags a word that the pieces of
// other words than first..end-1 may judge, flag or remove from, counting in
// whole flag units.
bool PendingWords::NearOtherWords(std::size_t at, std::size_t first, std::size_t end) const {
    const std::size_t reach = 2 * (m_words + 1) + 64;
    return (first > 0 && at < first + reach) ||
           (end < Words(m_width, m_height) && at + reach >= end);
}

// Flags for every pass the words holding the neighbours of the pixels `bits`
// of word `at`: the words above, beside and below, and those to the left and
// right where a pixel at the word's edge has neighbours, which few removals
// have. A word without black pixels has none to judge, now or ever. Without a
// branch on what it finds: which words those are is past predicting.
[[gnu::always_inline]] inline void PendingWords::FlagAround(std::size_t at, std::uint64_t bits) {
    // Bit w for word at - 1 + w of a row.
    const bool edges = ((bits & 1) | (bits >> 63)) != 0;
    for (const std::size_t first : {at - 1 - m_words, at - 1, at - 1 + m_words}) {
        std::uint64_t words = static_cast<std::uint64_t>(m_black[first + 1] != 0) << 1;
        if (edges) [[unlikely]] {
            words |= static_cast<std::uint64_t>((bits & 1) != 0 && m_black[first] != 0) |
                     static_cast<std::uint64_t>((bits >> 63) != 0 && m_black[first + 2] != 0) << 2;
        }
        // The flags of a unit's words for the four passes lie side by side.
        static_assert(kPasses == 4);
        std::uint64_t* const flags = &m_flags[first / 64 * kPasses];
        const std::size_t shift = first % 64;
        OrFour(flags, words << shift);
        // The words past the unit's last, in the next unit.
        OrFour(flags + kPasses, words >> 1 >> (63 - shift));
    }
}

// Turns the pixels white and flags around them.
[[gnu::always_inline]] inline void PendingWords::RemoveNow(const Removal& removal) {
    m_black[removal.at] &= ~removal.bits;
    if (!m_binary) m_white[removal.at] |= removal.bits;
    FlagAround(removal.at, removal.bits);
}

void PendingWords::RemoveHeld() {
    for (std::vector<Removal>& held : m_held) {
        for (const Removal& removal : held) RemoveNow(removal);
        held.clear();
    }
}

template <std::int32_t K, bool kBinary>
[[gnu::always_inline]] inline PendingWords::PieceResult PendingWords::JudgeAndRemove(
    std::size_t j, std::size_t firstUnit, std::size_t endUnit, std::vector<Removal>& held) {
    // The rows above, at and below a word are the first three rows seen from
    // the word above it, which never lies in the top row.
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
        if constexpr (kBinary) {
            // Four words from the first flagged one at a time: a word that is
            // not flagged fits nothing, and its lane is dropped. A lane past
            // the unit's last word belongs to the next unit.
            while (flagged != 0) {
                const auto lowest = static_cast<std::size_t>(std::countr_zero(flagged));
                const std::uint64_t lanes = flagged >> lowest & 0xf;
                flagged &= ~(std::uint64_t{0xf} << lowest);
                const std::size_t at = unit * 64 + lowest;
                const FourWords chosen = LoadFour(kLaneMasks[lanes].data());
                const FourWords fits = JudgeFourBinaryWords<K>(&m_black[at - m_words], &m_black[at],
                                                               &m_black[at + m_words]) &
                                       chosen;
                // Up to the last flagged lane, so that no entry is written
                // past those of the piece's words.
                const auto used = static_cast<std::size_t>(std::bit_width(lanes));
                for (std::size_t i = 0; i < used; ++i) {
                    marked[count] = static_cast<std::uint32_t>(at + i);
                    marks[count] = fits[i];
                    count += fits[i] != 0 ? 1 : 0;
                }
                judged += static_cast<std::size_t>(std::popcount(lanes));
            }
            continue;
        }
        for (; flagged != 0; flagged &= flagged - 1) {
            const std::size_t at = unit * 64 + static_cast<std::size_t>(std::countr_zero(flagged));
            const std::size_t x = at - m_words;
            const std::uint64_t fits = JudgeWord<K>(up, mid, down, x);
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
        const Removal removal{marked[i], marks[i]};
        removed += std::popcount(removal.bits);
        if (NearOtherWords(removal.at, first, end)) {
            held.push_back(removal);
        } else {
            RemoveNow(removal);
        }
    }
    return {removed, judged, count};
}

// Judges the words flagged for pass j in the flag units firstUnit..endUnit-1,
// clearing the flags as it reads them, so that the pass's own removals flag
// words for the next sweep, and removes what fits, holding in `held` the
// removals near other pieces. The words with removals are left in order from
// the piece's first word on in m_marked, their marks beside them in m_marks.
TESSILO_VECTOR_CLONES PendingWords::PieceResult PendingWords::JudgePiece(
    std::size_t j, std::size_t firstUnit, std::size_t endUnit, std::vector<Removal>& held) {
    return WithPassStart(
        j, [&](auto start) __attribute__((always_inline)) {
            constexpr std::int32_t kStart = decltype(start)::value;
            return m_binary ? JudgeAndRemove<kStart, true>(j, firstUnit, endUnit, held)
                            : JudgeAndRemove<kStart, false>(j, firstUnit, endUnit, held);
        });
}

std::int32_t PendingWords::RunPass(std::size_t j) {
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
    for (const PieceResult& result : results) {
        removed += result.removed;
        m_lastJudged += result.judged;
    }
    RemoveHeld();
    return removed;
}

void PendingWords::WriteResult(std::uint8_t* plane, std::uint8_t* copy) const {
    const auto w = static_cast<std::size_t>(m_width);
    // The columns of the last word that lie in the row.
    const std::size_t last = 1 + (w - 1) / 64;
    const std::uint64_t inRow = ~std::uint64_t{0} >> (63 - (w - 1) % 64);
    ForRowPieces(m_width, m_height, [&](std::int32_t, std::int32_t firstRow, std::int32_t endRow) {
        std::vector<std::uint64_t> removed(2 * m_words);
        for (auto row = static_cast<std::size_t>(firstRow); row < static_cast<std::size_t>(endRow);
             ++row) {
            const std::uint64_t* black = &m_black[row * m_words];
            if (m_binary) {
                const std::uint64_t* white = &m_white[row * m_words];
                for (std::size_t x = 1; x <= last; ++x) removed[x] = ~(white[x] | black[x]);
                removed[last] &= inRow;
            } else {
                ReadLevelBits(plane + row * w * 3, w, removed.data(), removed.data() + m_words);
                for (std::size_t x = 0; x < m_words; ++x) removed[x] &= ~black[x];
            }
            WhitenRowAndCopy(plane + row * w * 3, copy + row * w * 3, &removed[1], w);
        }
    });
}
