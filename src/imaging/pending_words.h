// Internal to the imaging library: the state of thinning until stable, as
// bit sets of the whole image judged a word at a time (thin_judge.h). A word
// holds 62 columns of its own, in bits 1 to 62, and a copy of the column on
// either side of them, in bits 0 and 63, so that a pixel's left and right
// neighbours are one shift away, without the words beside it. The words are
// held in tiles of 64 rows: the words of one column of words in a tile lie
// one after another, top to bottom, with a copy of the row above the tile
// before them and of the row below after them, and the columns of a tile
// follow each other, the tiles too. So the rows above and below a word are
// the words before and after it, and four words one below another are
// judged as one: the removals of a pass mostly lie on edges that run down the
// picture, a pixel or two to a row, where four words side by side would hold
// one flagged word.
//
// Per pass a bit per word says that the word holds a pixel the pass must
// judge; the bits of a tile's column of words make one flag unit. At first
// every word with a black pixel is flagged for every pass; after that, a
// word is flagged for every pass when a pixel of it or next to it turns
// white: removals only ever turn black pixels white, so a pixel that failed a
// pass and saw no neighbour change fails it again. Judging a whole word
// judges other pixels along, which gives them the answer they had, so the
// passes remove exactly what a full pass would. The border rows and columns
// are white, so no word of them is ever flagged. An image of black and white
// alone is judged from its black bits, half the words to read. The rows of a
// tile go in groups of four, and the four words of a group that holds a
// flagged one are judged at once: a word that is not flagged fits nothing,
// having no black pixel or the neighbours it failed on before.
//
// A pass takes its flag units in pieces of some hundreds, each in the order
// they lie in memory, and removes what a piece's judgements found once the
// piece is judged, while its words are still in the cache. A pass with many
// words shares its pieces with a second thread, each piece judging its words
// as the pass found them: removals whose words another piece reads, changes
// or flags are held until every piece is done.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/level_bits.h"
#include "imaging/thin_judge.h"

class PendingWords {
   public:
    // The bytes the state of an image of width x height takes: black and
    // white a column of a tile each, a word of marks per word, per pass a
    // flag bit per word and a bit per flag unit, and per flag unit a bit per
    // row with removals and its number where it has any.
    static std::size_t BytesFor(std::int32_t width, std::int32_t height) {
        const std::size_t units = Units(width, height);
        return (units * (2 * kColumn + kTileRows + kPasses + 1) + WaitingWords(units)) *
                   sizeof(std::uint64_t) +
               units * sizeof(std::uint32_t);
    }

    // The bit sets of the packed `plane`, in BytesFor(width, height) bytes at
    // `memory`, aligned for 8-byte words. Given `blackBits`, the plane's
    // black pixels as kept_bits.h keeps them, which it holds black and white
    // alone, they are read from those instead of the plane, a twenty-fourth
    // of the bytes.
    PendingWords(void* memory, const std::uint8_t* plane, std::int32_t width, std::int32_t height,
                 const std::uint64_t* blackBits = nullptr);

    // One pass of a sweep: judges every flagged word on the image as it is,
    // then removes what fits; returns whether it removed a pixel.
    bool RunPass(std::size_t j);

    // How many pixels the last pass removed, counted when asked: the passes
    // count none, as counting at each removal took 4 % of their
    // instructions, and only a thinning record reads the count.
    std::int32_t PixelsRemovedByPass() const {
        std::int32_t removed = 0;
        ForEachRemovalOfPass(
            [&](std::size_t, std::size_t, std::uint64_t bits) { removed += std::popcount(bits); });
        return removed;
    }

    // Calls removed(row, column, bits) for each word where the last pass
    // removed pixels: bit i for column + i.
    template <class Removed>
    void ForEachRemovalOfPass(Removed removed) const {
        for (std::size_t p = 0; p < m_pieceResults.size(); ++p) {
            const std::size_t first = p * kPieceUnits;
            for (std::size_t i = first; i < first + m_pieceResults[p].marked; ++i) {
                const std::size_t unit = m_marked[i];
                ForEachMarkOf(unit, [&](const Removal& removal, std::size_t row) {
                    removed(unit / m_words * kTileRows + row, (unit % m_words - 1) * kOwnColumns,
                            removal.bits >> 1);
                });
            }
        }
    }

    // Whitens every pixel removed since the bit sets were made in `plane`,
    // which still holds the image they were made of, and copies each row of
    // the result into `copy`, which has the same geometry. A picture of black
    // and white alone keeps its white bits as they were made, so that what
    // was neither white nor is black now was removed; any other is read
    // again. Each row of the copy is painted into `painted` as well, unless
    // it is null, right after it is written and around the cache
    // (past_cache.h), for planes too large for it. Both threads take rows.
    // Given `kept`, a picture of black and white alone leaves the result's
    // black bits there as well, laid out as kept_bits.h says.
    void WriteResult(std::uint8_t* plane, std::uint8_t* copy, std::uint32_t* painted,
                     std::uint64_t* kept = nullptr) const;

    // Whether every pixel of the picture is black or white.
    bool Binary() const { return m_binary; }

   private:
    // Pixels `bits` of word `at` turned white; word `at` is row at % 64 of
    // flag unit at / 64.
    struct Removal {
        std::size_t at;
        std::uint64_t bits;
    };

    // What a piece of a pass judged and where it removed pixels.
    struct PieceResult {
        std::size_t judged = 0;
        std::size_t marked = 0;  // flag units with removals
    };

    // Handing pieces to the other thread costs more than judging a few
    // thousand words: a pass shares its pieces only after a pass that judged
    // this many words.
    static constexpr std::size_t kWordsWorthTwoThreads = std::size_t{1} << 13;
    // Flag units of a piece: few enough pieces that taking one costs
    // nothing measurable, and many words to a piece, so that few removals
    // lie near another piece. A removal on a tile's first or last row
    // reaches the tile above or below, a row of words away: in pieces of 128
    // units, under two rows of words of a 4000-pixel-wide picture, 3 % of the
    // removals waited for the calling thread to make them after the pass,
    // in pieces of 512 0.75 %.
    static constexpr std::size_t kPieceUnits = 512;

    // Rows of a tile: the words of a flag unit.
    static constexpr std::size_t kTileRows = 64;
    // The columns a word holds of its own, in the bits kOwnBits: column
    // (x - 1) * kOwnColumns + i - 1 is bit i of word x of a row, whose word
    // 0 and last word are white padding. Bits 0 and 63 are copies of the
    // last column of the word to the left and the first of the word to the
    // right.
    static constexpr std::size_t kOwnColumns = 62;
    static constexpr std::uint64_t kOwnBits = ~std::uint64_t{0} >> 1 & ~std::uint64_t{1};
    // Where a tile's column of words holds its first row, and how many words
    // it takes: the copy of the row above the tile comes just before, the
    // copy of the row below just after, and the column takes whole groups of
    // four words, so that four rows judged as one lie in 32 aligned bytes.
    static constexpr std::size_t kFirstRow = 4;
    static constexpr std::size_t kColumn = kFirstRow + kTileRows + 4;
    // A bit per row of a tile but its first and last, whose words have
    // copies beside the tiles above and below and rows around them there.
    static constexpr std::uint64_t kRowsWithinTile = ~std::uint64_t{0} >> 1 & ~std::uint64_t{1};

    // The flag units from first[edge] on and before end[edge] of removals
    // on a row within a tile (edge 0) or on its first or last row (edge 1).
    struct OwnUnits {
        std::size_t first[2];
        std::size_t end[2];

        // Bit r set where a removal on row r of flag unit `unit` is the
        // piece's own: worked out once for all of a unit's removals, where
        // testing each removal's unit and row took a twelfth of the pass's
        // instructions.
        std::uint64_t RowsOf(std::size_t unit) const {
            const std::uint64_t inner = unit >= first[0] && unit < end[0];
            const std::uint64_t top = unit >= first[1] && unit < end[0];
            const std::uint64_t bottom = unit >= first[0] && unit < end[1];
            return (kRowsWithinTile & (0 - inner)) | top | bottom << (kTileRows - 1);
        }
    };

    OwnUnits OwnUnitsOf(std::size_t firstUnit, std::size_t endUnit) const;

    // Calls removal(Removal, row) for each row of flag unit `unit` with
    // removals in the last pass, top to bottom. Inlined, so that the judging
    // passes compiled for AVX2 count bits with its instructions.
    template <class Call>
    [[gnu::always_inline]] void ForEachMarkOf(std::size_t unit, Call removal) const {
        // In a local, which a call of removal() cannot change.
        const std::uint64_t* const marks = &m_marks[unit * kTileRows];
        for (std::uint64_t rows = m_rowsMarked[unit]; rows != 0; rows &= rows - 1) {
            const auto row = static_cast<std::size_t>(std::countr_zero(rows));
            removal(Removal{unit * kTileRows + row, marks[row]}, row);
        }
    }
    PieceResult JudgePiece(std::size_t j, std::size_t firstUnit, std::size_t endUnit,
                           std::vector<Removal>& held);
    template <std::int32_t K, bool kBinary>
    PieceResult JudgeAndRemove(std::size_t j, std::size_t firstUnit, std::size_t endUnit,
                               std::vector<Removal>& held);
    template <bool kBinary>
    static void WhitenWord(std::uint64_t* black, std::uint64_t* white, std::size_t word,
                           std::uint64_t bits);
    void Whiten(std::size_t unit, std::size_t row, std::uint64_t bits);
    void RemoveNow(const Removal& removal);
    void RemoveHeld();
    template <class Change>
    void ForWordAndCopy(std::uint64_t* set, std::size_t unit, std::size_t row, Change change) const;
    void Flag(std::size_t unit, std::uint64_t rows);
    void FlagColumn(std::size_t unit, std::size_t row);
    void FlagRowsAround(std::size_t unit, std::uint64_t rows);
    void FlagBeyondTile(std::size_t unit, std::size_t row);
    void ChangeBeside(std::size_t unit, std::size_t row, std::uint64_t bits);

    // The own columns of the words wordOf(1) .. wordOf(count - 2) of a row
    // here laid out as ReadLevelBits (level_bits.h) reads a row into
    // `bitWords` words.
    template <class WordOf>
    static void LayOutRow(WordOf wordOf, std::size_t count, std::uint64_t* bits,
                          std::size_t bitWords);

    // Row `row` of the column of words of flag unit `unit` in a bit set.
    static std::size_t Stored(std::size_t unit, std::size_t row) {
        return unit * kColumn + kFirstRow + row;
    }

    // The words of a row: one per kOwnColumns columns and the two padding
    // words.
    static std::size_t RowWords(std::int32_t width) {
        return (static_cast<std::size_t>(width) + kOwnColumns - 1) / kOwnColumns + 2;
    }

    // The words of bits, kPasses per 64 flag units, that say which units
    // hold a flagged word.
    static std::size_t WaitingWords(std::size_t units) { return (units + 63) / 64 * kPasses; }

    // A tile's column of words per word of a row, for every tile.
    static std::size_t Units(std::int32_t width, std::int32_t height) {
        return RowWords(width) * ((static_cast<std::size_t>(height) + kTileRows - 1) / kTileRows);
    }

    std::int32_t m_width;
    std::int32_t m_height;
    std::size_t m_words;       // of a row, padding included: the flag units of a tile
    std::size_t m_units;       // flag units of a pass
    std::size_t m_lastJudged;  // words judged by the pass before
    bool m_binary;             // every pixel black or white
    std::uint64_t* m_black;
    std::uint64_t* m_white;
    std::uint64_t* m_marks;       // per word, its removals in the last pass
    std::uint64_t* m_rowsMarked;  // per flag unit, its rows with removals
    std::uint32_t* m_marked;      // the flag units with removals, per piece
    // Bit `at` % 64 of entry (at / 64) * kPasses + j: word `at` flagged for
    // pass j; the flags of a unit's words for all passes lie side by side.
    std::uint64_t* m_flags;
    // Bit u % 64 of entry (u / 64) * kPasses + j: flag unit u holds a word
    // flagged for pass j, so that a pass finds its units 64 at a time instead
    // of reading the flags of every unit, which missed the first-level cache
    // at every other unit. The entries of a piece's units fill whole 64-byte
    // lines, so that the two threads' pieces share none.
    std::uint64_t* m_waiting;
    std::vector<std::vector<Removal>> m_held;  // per piece
    std::vector<PieceResult> m_pieceResults;   // of the last pass
};
