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

#include "imaging/kept_bits.h"
#include "imaging/painting_passes.h"
#include "imaging/vector_clones.h"
#include "imaging/whiten_bits.h"
#include "platform/row_sharing.h"

namespace {

// Four words, judged as one: the shifts and masks of a word, lane by lane.
using FourWords = std::uint64_t __attribute__((vector_size(32)));

[[gnu::always_inline]] inline FourWords LoadFour(const std::uint64_t* at) {
    FourWords words;
    std::memcpy(&words, at, sizeof words);
    return words;
}

// at[i] |= bits for the four words at `at`, in one step: the flags of a flag
// unit's words for the four passes, which lie side by side.
static_assert(kPasses == 4);
[[gnu::always_inline]] inline void OrFour(std::uint64_t* at, std::uint64_t bits) {
    const FourWords words = LoadFour(at) | FourWords{bits, bits, bits, bits};
    std::memcpy(at, &words, sizeof words);
}

// The pixels of the words black[0..3], one below another, that one of the
// templates K, K + 1, K + 2 fits, given the same words of the black and the
// white bit sets: the rows above and below a word are the words before and
// after it, and the columns left and right of its own are in the word, which
// makes each neighbour one shift. With kBinary every pixel is black or white,
// and the white bits are not read. The copies in a word's first and last
// bits are judged in the words that own them.
template <std::int32_t K, bool kBinary, std::uint64_t kOwnBits>
[[gnu::always_inline]] inline FourWords JudgeFourWords(const std::uint64_t* black,
                                                       const std::uint64_t* white) {
    auto neighbours =
        [](const std::uint64_t* mid, FourWords(&of)[8]) __attribute__((always_inline)) {
        auto leftOf = [](const std::uint64_t* at) __attribute__((always_inline)) {
            return LoadFour(at) << 1;
        };
        auto rightOf = [](const std::uint64_t* at) __attribute__((always_inline)) {
            return LoadFour(at) >> 1;
        };
        const std::uint64_t* const up = mid - 1;
        const std::uint64_t* const down = mid + 1;
        of[0] = leftOf(up);
        of[1] = LoadFour(up);
        of[2] = rightOf(up);
        of[3] = rightOf(mid);
        of[4] = rightOf(down);
        of[5] = LoadFour(down);
        of[6] = leftOf(down);
        of[7] = leftOf(mid);
    };
    FourWords blackOf[8];
    neighbours(black, blackOf);
    return (LoadFour(black) & kOwnBits) &
           FitsOf<K, kBinary>(
               blackOf, [&](FourWords(&whiteOf)[8])
                            __attribute__((always_inline)) { neighbours(white, whiteOf); });
}

// Bit r of a tile's rows, for each row r: the four from row g on, loaded as
// one, are the rows that a group of four from row g holds, lane by lane.
alignas(32) constexpr std::array<std::uint64_t, 64> kRowBit = [] {
    std::array<std::uint64_t, 64> bits{};
    for (std::size_t r = 0; r < bits.size(); ++r) bits[r] = std::uint64_t{1} << r;
    return bits;
}();

// The rows of the group of four from row `group` whose lane of `words` is not
// zero, lane by lane: the complement of those that are, as the compiler makes
// "words != 0" two compares, and the complement is free in the "and".
[[gnu::always_inline]] inline FourWords RowsNotZero(FourWords words, std::size_t group) {
    return ~static_cast<FourWords>(words == 0) & LoadFour(&kRowBit[group]);
}

// The bits of any lane of `words`.
[[gnu::always_inline]] inline std::uint64_t OrLanes(FourWords words) {
    const auto halves =
        __builtin_shufflevector(words, words, 0, 1) | __builtin_shufflevector(words, words, 2, 3);
    return halves[0] | halves[1];
}

// Bit 4 g set where group g of four rows, 4 g .. 4 g + 3, holds a bit of
// `rows`, and no other bit.
[[gnu::always_inline]] inline std::uint64_t GroupsOf(std::uint64_t rows) {
    const std::uint64_t pairs = rows | rows >> 1;
    return (pairs | pairs >> 2) & 0x1111111111111111;
}

// Bit i set where rows i - 1 .. i + 1 hold a bit of `rows`: the rows of a
// tile's column of words to flag around removals on `rows`, but for those
// beyond the tile.
[[gnu::always_inline]] inline std::uint64_t RowsAround(std::uint64_t rows) {
    return rows | rows << 1 | rows >> 1;
}

}  // namespace

PendingWords::PendingWords(void* memory, const std::uint8_t* plane, std::int32_t width,
                           std::int32_t height, const std::uint64_t* blackBits)
    : m_width(width),
      m_height(height),
      m_words(RowWords(width)),
      m_units(Units(width, height)),
      // The first pass, which judges every word with a black pixel, shares
      // its pieces.
      m_lastJudged(m_units * kTileRows) {
    const std::size_t setWords = m_units * kColumn;
    // Cleared: the copies above the first tile and below the last, the rows
    // past the last in the last tile and the spare words read as white.
    m_black = ::new (memory) std::uint64_t[2 * setWords]();
    m_white = m_black + setWords;
    m_marks = m_white + setWords;
    m_waiting = ::new (m_marks + m_units * kTileRows) std::uint64_t[WaitingWords(m_units)]();
    m_flags = ::new (m_waiting + WaitingWords(m_units)) std::uint64_t[kPasses * m_units]();
    m_rowsMarked = ::new (m_flags + kPasses * m_units) std::uint64_t[m_units];
    m_marked = ::new (m_rowsMarked + m_units) std::uint32_t[m_units];
    const auto w = static_cast<std::size_t>(width);
    // The own columns of the last word of a row that lie in the row.
    const std::size_t lastWord = m_words - 2;
    const std::uint64_t lastInRow =
        kOwnBits & ~(~std::uint64_t{1} << (w - (lastWord - 1) * kOwnColumns));
    // Whether each thread found every pixel of its rows black or white.
    std::array<bool, 2> binary{true, true};
    ForRowPieces(
        width, height, [&](std::int32_t worker, std::int32_t firstRow, std::int32_t endRow) {
            std::vector<std::uint64_t> bits(2 * m_words);
            std::uint64_t* const black = bits.data();
            std::uint64_t* const white = black + m_words;
            for (auto row = static_cast<std::size_t>(firstRow);
                 row < static_cast<std::size_t>(endRow); ++row) {
                if (blackBits != nullptr) {
                    ReadBlackBitsEvery(kOwnColumns,
                                       KeptBitRow(blackBits, width, static_cast<std::int32_t>(row)),
                                       w, m_words, black, white);
                } else {
                    ReadLevelBitsEvery(kOwnColumns, plane + row * w * 3, w, m_words, black, white);
                }
                // Word x of the row lies in flag unit first + x; the
                // padding words stay white.
                const std::size_t first = row / kTileRows * m_words;
                const std::size_t inTile = row % kTileRows;
                std::uint64_t neither = ~(black[lastWord] | white[lastWord]) & lastInRow;
                for (std::size_t x = 1; x < lastWord; ++x) {
                    neither |= ~(black[x] | white[x]) & kOwnBits;
                }
                for (std::size_t x = 1; x <= lastWord; ++x) {
                    ForWordAndCopy(m_black, first + x, inTile,
                                   [&](std::uint64_t& word) { word = black[x]; });
                    ForWordAndCopy(m_white, first + x, inTile,
                                   [&](std::uint64_t& word) { word = white[x]; });
                }
                if (neither != 0) binary[static_cast<std::size_t>(worker)] = false;
            }
        });
    m_binary = binary[0] && binary[1];
    // A word without black pixels has none to judge, now or ever.
    for (std::size_t unit = 0; unit < m_units; ++unit) {
        std::uint64_t flagged = 0;
        for (std::size_t row = 0; row < kTileRows; ++row) {
            flagged |= static_cast<std::uint64_t>((m_black[Stored(unit, row)] & kOwnBits) != 0)
                       << row;
        }
        if (flagged != 0) Flag(unit, flagged);
    }
}

template <class WordOf>
void PendingWords::LayOutRow(WordOf wordOf, std::size_t count, std::uint64_t* bits,
                             std::size_t bitWords) {
    // The own columns of word x start at column (x - 1) * kOwnColumns, bit
    // 64 on of the row read; they gather in `pending`, whose first `held`
    // bits wait, and each word of the row is stored once it is full.
    static_assert(kOwnColumns < 64);
    bits[0] = 0;
    std::size_t out = 1;
    std::uint64_t pending = 0;
    std::size_t held = 0;
    for (std::size_t x = 1; x + 1 < count; ++x) {
        const std::uint64_t own = (wordOf(x) & kOwnBits) >> 1;
        pending |= own << held;
        if (held + kOwnColumns < 64) {
            held += kOwnColumns;
            continue;
        }
        bits[out++] = pending;
        // held is at least 2 here.
        pending = own >> (64 - held);
        held -= 64 - kOwnColumns;
    }
    for (; out < bitWords; ++out) {
        bits[out] = pending;
        pending = 0;
    }
}

// Which flag units' removals change, read or flag only words that no piece
// but the one of flag units firstUnit..endUnit-1 judges, flags or removes
// from. A removal changes and flags its own column of words and those beside
// it; on a tile's first row it does the same in the tile above, a row of
// columns back, and on its last row in the tile below. A judgement reads its
// own column alone.
PendingWords::OwnUnits PendingWords::OwnUnitsOf(std::size_t firstUnit, std::size_t endUnit) const {
    const std::size_t inTile = 1;
    const std::size_t acrossTiles = m_words + 1;
    auto from = [&](std::size_t reach) { return firstUnit > 0 ? firstUnit + reach : 0; };
    auto before = [&](std::size_t reach) {
        if (endUnit == m_units) return m_units;
        return endUnit > reach ? endUnit - reach : 0;
    };
    return {{from(inTile), from(acrossTiles)}, {before(inTile), before(acrossTiles)}};
}

// Calls change(word) for the word of row `row` of flag unit `unit` in the bit
// set `set`, and for its copy next to the tile above or below where it has
// one.
template <class Change>
[[gnu::always_inline]] inline void PendingWords::ForWordAndCopy(std::uint64_t* set,
                                                                std::size_t unit, std::size_t row,
                                                                Change change) const {
    change(set[Stored(unit, row)]);
    if (row == 0 && unit >= m_words) [[unlikely]] {
        change(set[Stored(unit - m_words, kTileRows)]);
    } else if (row == kTileRows - 1 && unit + m_words < m_units) [[unlikely]] {
        change(set[Stored(unit + m_words, 0) - 1]);
    }
}

// Flags for every pass the words of the rows row - 1 .. row + 1 of the column
// of words of flag unit `unit`; the rows above and below a tile are flagged in
// the tile above or below, which is always there, as no pixel of the image's
// first and last rows is black. Looking first which of the words still hold a
// black pixel cost more than judging the few without one.
[[gnu::always_inline]] inline void PendingWords::FlagColumn(std::size_t unit, std::size_t row) {
    FlagRowsAround(unit, std::uint64_t{1} << row);
    FlagBeyondTile(unit, row);
}

// Flags for every pass the words of flag unit `unit` on the rows `rows`, and
// the unit as one that holds flagged words.
[[gnu::always_inline]] inline void PendingWords::Flag(std::size_t unit, std::uint64_t rows) {
    OrFour(&m_flags[unit * kPasses], rows);
    OrFour(&m_waiting[unit / 64 * kPasses], std::uint64_t{1} << unit % 64);
}

// Flags for every pass the words of flag unit `unit` on the rows around `rows`
// within the tile.
[[gnu::always_inline]] inline void PendingWords::FlagRowsAround(std::size_t unit,
                                                                std::uint64_t rows) {
    Flag(unit, RowsAround(rows));
}

// The part of FlagColumn outside the tile: the row above or below it, for a
// removal on its first or last row.
[[gnu::always_inline]] inline void PendingWords::FlagBeyondTile(std::size_t unit, std::size_t row) {
    if (row == 0) [[unlikely]] {
        Flag(unit - m_words, std::uint64_t{1} << (kTileRows - 1));
    } else if (row == kTileRows - 1) [[unlikely]] {
        Flag(unit + m_words, 1);
    }
}

// The columns of words to the left and right of row `row` of flag unit
// `unit`, where a pixel `bits` removed at the edge of the word's own columns
// has a copy and neighbours, which few removals have: the copy turns white
// and the words around it are flagged.
[[gnu::always_inline]] inline void PendingWords::ChangeBeside(std::size_t unit, std::size_t row,
                                                              std::uint64_t bits) {
    // Most removals have no pixel at either edge: one test says so.
    constexpr std::uint64_t kFirstOwn = 2;
    constexpr std::uint64_t kLastOwn = std::uint64_t{1} << kOwnColumns;
    if ((bits & (kFirstOwn | kLastOwn)) == 0) [[likely]]
        return;
    if ((bits & kFirstOwn) != 0) [[unlikely]] {
        Whiten(unit - 1, row, std::uint64_t{1} << 63);
        FlagColumn(unit - 1, row);
    }
    if ((bits & kLastOwn) != 0) [[unlikely]] {
        Whiten(unit + 1, row, 1);
        FlagColumn(unit + 1, row);
    }
}

// Turns the pixels `bits` of word `word` of the words at `black` and `white`
// white, in the word alone; with kBinary the white bits stay as they were
// made, which is how WriteResult tells the removed pixels.
template <bool kBinary>
[[gnu::always_inline]] inline void PendingWords::WhitenWord(std::uint64_t* black,
                                                            std::uint64_t* white, std::size_t word,
                                                            std::uint64_t bits) {
    black[word] &= ~bits;
    if (!kBinary) white[word] |= bits;
}

// Turns the pixels `bits` of row `row` of flag unit `unit` white, in their
// word and its copy.
[[gnu::always_inline]] inline void PendingWords::Whiten(std::size_t unit, std::size_t row,
                                                        std::uint64_t bits) {
    ForWordAndCopy(m_black, unit, row, [&](std::uint64_t& word) { word &= ~bits; });
    if (!m_binary) ForWordAndCopy(m_white, unit, row, [&](std::uint64_t& word) { word |= bits; });
}

// Turns the pixels white, their copies beside too, and flags around them.
[[gnu::always_inline]] inline void PendingWords::RemoveNow(const Removal& removal) {
    const std::size_t unit = removal.at / kTileRows;
    const std::size_t row = removal.at % kTileRows;
    Whiten(unit, row, removal.bits);
    FlagColumn(unit, row);
    ChangeBeside(unit, row, removal.bits);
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
    // The bit sets in locals: read from the members, each was loaded again
    // after every store of marks, which may change anything, and at every
    // removal, since holding one calls into the vector.
    std::uint64_t* const blackSet = m_black;
    std::uint64_t* const whiteSet = m_white;
    std::uint64_t* const marksSet = m_marks;
    std::uint64_t* const rowsMarkedSet = m_rowsMarked;
    std::uint64_t* const flagsOfPass = m_flags + j;
    std::uint64_t* const waitingOfPass = m_waiting + j;
    std::uint32_t* const marked = m_marked + firstUnit;
    std::size_t count = 0;
    std::size_t judged = 0;
    // The units that hold flagged words, 64 at a time: a piece starts at a
    // multiple of 64, and its last 64 may reach past its end. A unit marked
    // waiting has flagged words, as both are set together and cleared here.
    static_assert(kPieceUnits % 64 == 0);
    for (std::size_t firstOf64 = firstUnit; firstOf64 < endUnit; firstOf64 += 64) {
        std::uint64_t& waitingWord = waitingOfPass[firstOf64 / 64 * kPasses];
        std::uint64_t waiting = waitingWord;
        if (endUnit - firstOf64 < 64) waiting &= ~(~std::uint64_t{0} << (endUnit - firstOf64));
        waitingWord &= ~waiting;
        for (; waiting != 0; waiting &= waiting - 1) {
            const std::size_t unit =
                firstOf64 + static_cast<std::size_t>(std::countr_zero(waiting));
            std::uint64_t& flags = flagsOfPass[unit * kPasses];
            const std::uint64_t flagged = flags;
            flags = 0;
            judged += static_cast<std::size_t>(std::popcount(flagged));
            const std::uint64_t* const black = &blackSet[Stored(unit, 0)];
            const std::uint64_t* const white = &whiteSet[Stored(unit, 0)];
            std::uint64_t* const marks = &marksSet[unit * kTileRows];
            // The rows in groups of four, each group with a flagged word judged
            // as one: a word that is not flagged fits nothing, having no black
            // pixel or the neighbours it failed on before, so its lane comes out
            // empty without a mask. The four marks are stored as they are, in one
            // step. The rows with removals gather lane by lane and are joined once
            // for the unit, where joining them at each group took a sixth of the
            // group's instructions.
            FourWords rowsMarked{};
            for (std::uint64_t groups = GroupsOf(flagged); groups != 0; groups &= groups - 1) {
                const auto group = static_cast<std::size_t>(std::countr_zero(groups));
                const FourWords fits =
                    JudgeFourWords<K, kBinary, kOwnBits>(black + group, white + group);
                std::memcpy(marks + group, &fits, sizeof fits);
                rowsMarked |= RowsNotZero(fits, group);
            }
            const std::uint64_t rowsWithRemovals = OrLanes(rowsMarked);
            rowsMarkedSet[unit] = rowsWithRemovals;
            marked[count] = static_cast<std::uint32_t>(unit);
            count += rowsWithRemovals != 0 ? 1 : 0;
        }
    }
    // Every word of the piece judged, its removals follow, but for those
    // whose words another piece reads or flags meanwhile.
    const OwnUnits own = OwnUnitsOf(firstUnit, endUnit);
    for (std::size_t i = 0; i < count; ++i) {
        // The unit's own column of words is flagged once for all its
        // removals: flagging it at each removal made each wait for the
        // store of the one before, the same 32 bytes of flags.
        const std::size_t unit = marked[i];
        const std::uint64_t ownRows = own.RowsOf(unit);
        const std::uint64_t ownWithinTile = ownRows & kRowsWithinTile;
        std::uint64_t* const black = &blackSet[Stored(unit, 0)];
        std::uint64_t* const white = &whiteSet[Stored(unit, 0)];
        ForEachMarkOf(
            unit, [&](const Removal& removal, std::size_t row) __attribute__((always_inline)) {
                if ((ownWithinTile >> row & 1) != 0) [[likely]] {
                    // One test for what Whiten and FlagBeyondTile would each
                    // test again: a row within the tile has no copy beside
                    // another tile and no row around it beyond it.
                    WhitenWord<kBinary>(black, white, row, removal.bits);
                    ChangeBeside(unit, row, removal.bits);
                } else if ((ownRows >> row & 1) == 0) {
                    held.push_back(removal);
                } else {
                    Whiten(unit, row, removal.bits);
                    FlagBeyondTile(unit, row);
                    ChangeBeside(unit, row, removal.bits);
                }
            });
        const std::uint64_t kept = rowsMarkedSet[unit] & ownRows;
        if (kept != 0) FlagRowsAround(unit, kept);
    }
    return {judged, count};
}

// Judges the words flagged for pass j in the flag units firstUnit..endUnit-1,
// clearing the flags as it reads them, so that the pass's own removals flag
// words for the next sweep, and removes what fits, holding in `held` the
// removals near other pieces. The flag units with removals are left in order
// from the piece's first unit on in m_marked, their rows with removals in
// m_rowsMarked and the marks of those rows in m_marks.
TESSILO_LOGIC_CLONES PendingWords::PieceResult PendingWords::JudgePiece(
    std::size_t j, std::size_t firstUnit, std::size_t endUnit, std::vector<Removal>& held) {
    return WithPassStart(
        j, [&](auto start) __attribute__((always_inline)) {
            constexpr std::int32_t kStart = decltype(start)::value;
            return m_binary ? JudgeAndRemove<kStart, true>(j, firstUnit, endUnit, held)
                            : JudgeAndRemove<kStart, false>(j, firstUnit, endUnit, held);
        });
}

bool PendingWords::RunPass(std::size_t j) {
    // Pieces of whole flag units; the last may be shorter.
    const std::size_t pieces = (m_units + kPieceUnits - 1) / kPieceUnits;
    std::vector<PieceResult>& results = m_pieceResults;
    results.resize(pieces);
    if (m_held.size() < pieces) m_held.resize(pieces);
    auto piece = [&](std::int32_t, std::int32_t index) {
        const auto p = static_cast<std::size_t>(index);
        const std::size_t firstUnit = p * kPieceUnits;
        results[p] =
            JudgePiece(j, firstUnit, std::min(firstUnit + kPieceUnits, m_units), m_held[p]);
    };
    if (m_lastJudged < kWordsWorthTwoThreads || pieces < 2 || pieces > kMostPieces ||
        !SharePiecesOf(static_cast<std::int32_t>(pieces), piece)) {
        for (std::size_t p = 0; p < pieces; ++p) piece(0, static_cast<std::int32_t>(p));
    }
    bool removed = false;
    m_lastJudged = 0;
    for (const PieceResult& result : results) {
        removed = removed || result.marked != 0;
        m_lastJudged += result.judged;
    }
    RemoveHeld();
    return removed;
}

void PendingWords::WriteResult(std::uint8_t* plane, std::uint8_t* copy, std::uint32_t* painted,
                               std::uint64_t* kept) const {
    const auto w = static_cast<std::size_t>(m_width);
    const std::size_t levelWords = BitWords(w);
    // The columns of the last word of a row read by ReadLevelBits that lie
    // in the row.
    const std::size_t last = 1 + (w - 1) / 64;
    const std::uint64_t inRow = ~std::uint64_t{0} >> (63 - (w - 1) % 64);
    ForRowPieces(m_width, m_height, [&](std::int32_t, std::int32_t firstRow, std::int32_t endRow) {
        // The removed pixels of a row as read, and the plane's white bits
        // or the black bits left as read.
        std::vector<std::uint64_t> bits(2 * levelWords);
        std::uint64_t* const removed = bits.data();
        std::uint64_t* const other = removed + levelWords;
        for (auto row = static_cast<std::size_t>(firstRow); row < static_cast<std::size_t>(endRow);
             ++row) {
            // Word x of the row is stored kColumn words after word x - 1.
            const std::size_t at = Stored(row / kTileRows * m_words, row % kTileRows);
            const std::uint64_t* const black = m_black + at;
            const std::uint64_t* const white = m_white + at;
            if (m_binary) {
                LayOutRow([=](std::size_t x) { return ~(white[x * kColumn] | black[x * kColumn]); },
                          m_words, removed, levelWords);
                removed[last] &= inRow;
                if (kept != nullptr) {
                    std::uint64_t* const keptRow =
                        KeptBitRow(kept, m_width, static_cast<std::int32_t>(row));
                    LayOutRow([=](std::size_t x) { return black[x * kColumn]; }, m_words, keptRow,
                              levelWords);
                    FinishBlackRow(keptRow, w);
                }
            } else {
                ReadLevelBits(plane + row * w * 3, w, removed, other);
                LayOutRow([=](std::size_t x) { return black[x * kColumn]; }, m_words, other,
                          levelWords);
                for (std::size_t x = 0; x < levelWords; ++x) removed[x] &= ~other[x];
            }
            WhitenRowAndCopy(plane + row * w * 3, copy + row * w * 3, &removed[1], w);
            if (painted != nullptr) {
                PaintPackedRowPastCache(copy + row * w * 3, painted + row * w, w);
            }
        }
    });
}
