#include "imaging/shape.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "imaging/cache_fetch.h"
#include "imaging/kept_bits.h"
#include "imaging/level_bits.h"
#include "imaging/level_rows.h"
#include "imaging/painting_passes.h"
#include "imaging/past_cache.h"
#include "imaging/pixel_access.h"
#include "imaging/plane_paint.h"
#include "imaging/plane_utils.h"
#include "imaging/row_driver.h"

namespace {

enum class Paint { Black, White, Keep };

// The eight neighbours of pixel i of the middle row, the rows holding levels
// from one column left, folded with `fold`.
template <class Fold>
[[gnu::always_inline]] inline std::uint8_t FoldNeighbours(const std::uint8_t* __restrict up,
                                                          const std::uint8_t* __restrict mid,
                                                          const std::uint8_t* __restrict down,
                                                          std::size_t i, Fold fold) {
    return fold(fold(fold(up[i - 1], up[i]), fold(up[i + 1], mid[i - 1])),
                fold(fold(mid[i + 1], down[i - 1]), fold(down[i], down[i + 1])));
}

// levels[i] for i in 1..count = the level `operation` gives pixel i of the
// middle row, from the neighbours alone: for RemoveNoise 255 where the pixel
// whitens and 0 where it keeps its bytes. Black is level 0, so every
// neighbour is black where their bits or-ed are 0, and one is where their
// least is 0.
TESSILO_VECTOR_CLONES void DecideRow(NeighbourOperation operation,
                                     const std::uint8_t* __restrict up,
                                     const std::uint8_t* __restrict mid,
                                     const std::uint8_t* __restrict down,
                                     std::uint8_t* __restrict levels, std::size_t count) {
    static_assert(kBlack == 0 && kWhite == 255);
    auto either = [](std::uint8_t a, std::uint8_t b) -> std::uint8_t { return a | b; };
    auto least = [](std::uint8_t a, std::uint8_t b) -> std::uint8_t { return a < b ? a : b; };
    switch (operation) {
        case NeighbourOperation::Shrink:
            for (std::size_t i = 1; i <= count; ++i)
                levels[i] = FoldNeighbours(up, mid, down, i, either) == kBlack ? kBlack : kWhite;
            break;
        case NeighbourOperation::Expand:
            for (std::size_t i = 1; i <= count; ++i)
                levels[i] = FoldNeighbours(up, mid, down, i, least) == kBlack ? kBlack : kWhite;
            break;
        case NeighbourOperation::RemoveNoise:
            for (std::size_t i = 1; i <= count; ++i)
                levels[i] = FoldNeighbours(up, mid, down, i, least) == kBlack ? 0 : kWhite;
            break;
    }
}

// Writes the `count` pixels of a row from levels[1..count], as `operation`
// rules; `source` and `destination` point at the first of them.
void PaintRow(NeighbourOperation operation, const std::uint8_t* levels, const std::uint8_t* source,
              std::uint8_t* destination, std::size_t count) {
    if (operation == NeighbourOperation::RemoveNoise) {
        // White is all bits set, so or-ing it in whitens and or-ing 0 keeps.
        WhitenByLevels(levels + 1, source, destination, count);
    } else {
        WriteLevels(levels + 1, destination, count);
    }
}

// The writer of DecidePackedRows that writes each stretch into
// `destination` as `operation` rules.
auto StretchesInto(NeighbourOperation operation, const std::uint8_t* source,
                   std::uint8_t* destination) {
    return [=](std::int32_t, const std::uint8_t* levels, std::ptrdiff_t at, std::size_t pixels) {
        PaintRow(operation, levels, source + at, destination + at, pixels);
    };
}

// Pixels decided and written between two fetches ahead.
constexpr std::size_t kFetchSlice = 512;

// Rows firstRow..endRow-1 of a packed image, a row at a time, each row a
// strip of kStripWidth columns at a time. Each strip's rows of levels carry a
// column either side, and the rows above the first and below the last of the
// image are read as white: the neighbours outside the image count as not
// black, so the outermost pixels take the same path as the others. Each
// stretch of a row is decided into levels and handed to `writeSlice(row,
// levels, at, pixels)`, levels[1..pixels] for the pixels from byte `at` of
// the plane on (PaintRow writes them); once every stretch of a row is
// written, rowWritten(row) is called. By then this call has read every
// source row up to row + 1 for the last time, and row `row` itself for the
// last time once the row's stretch is handed over. `written`, where not
// null, is the plane whose next row is fetched ahead for writing.
template <class WriteSlice, class RowWritten>
void DecidePackedRows(const std::uint8_t* source, const std::uint8_t* written, std::int32_t width,
                      std::int32_t height, NeighbourOperation operation, std::int32_t firstRow,
                      std::int32_t endRow, WriteSlice writeSlice, RowWritten rowWritten) {
    // Per strip: three rows of levels, taking turns as the rows above, at
    // and below the one being written, then the decided levels. Each takes
    // whole cache lines and three more: a load whose address agrees with an
    // earlier store's in its low 12 bits waits for it, and with the rows of
    // a full strip 4 KiB apart the decided levels' stores held up the next
    // pixels' loads.
    const std::int32_t strips = (width + kStripWidth - 1) / kStripWidth;
    const auto rowBytes = static_cast<std::ptrdiff_t>(width) * 3;
    const bool fetchAhead =
        WorthFetchingAhead(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height));
    const std::size_t spanBytes =
        (static_cast<std::size_t>(std::min(width, kStripWidth)) + 2 + 63) / 64 * 64 + 3 * 64;
    const std::size_t stripBytes = 4 * spanBytes;
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(strips) * stripBytes);
    auto stripCount = [width](std::int32_t strip) {
        return static_cast<std::size_t>(std::min(kStripWidth, width - strip * kStripWidth));
    };
    auto levelRow = [&](std::int32_t strip, std::int32_t row) {
        return levels.data() + static_cast<std::size_t>(strip) * stripBytes +
               static_cast<std::size_t>(row - firstRow + 1) % 3 * spanBytes;
    };
    auto read = [&](std::int32_t strip, std::int32_t row) {
        const std::int32_t first = strip * kStripWidth;
        const std::size_t count = stripCount(strip);
        const std::size_t span = count + 2;
        std::uint8_t* into = levelRow(strip, row);
        if (row < 0 || row >= height) {
            std::fill_n(into, span, kWhite);
            return;
        }
        const bool leftEdge = first == 0;
        const bool rightEdge = first + static_cast<std::int32_t>(count) == width;
        const std::uint8_t* start = source + row * rowBytes + first * std::ptrdiff_t{3};
        // The strip's own columns, and the one either side where the image has it.
        ReadLevels(leftEdge ? start : start - 3, leftEdge ? into + 1 : into,
                   count + (leftEdge ? 0 : 1) + (rightEdge ? 0 : 1));
        if (leftEdge) into[0] = kWhite;
        if (rightEdge) into[span - 1] = kWhite;
    };
    for (std::int32_t strip = 0; strip < strips; ++strip) {
        read(strip, firstRow - 1);
        read(strip, firstRow);
    }
    for (std::int32_t row = firstRow; row < endRow; ++row) {
        for (std::int32_t strip = 0; strip < strips; ++strip) {
            read(strip, row + 1);
            const std::size_t count = stripCount(strip);
            std::uint8_t* decided =
                levels.data() + static_cast<std::size_t>(strip) * stripBytes + 3 * spanBytes;
            const std::ptrdiff_t at = row * rowBytes + strip * std::ptrdiff_t{kStripWidth} * 3;
            // Where it fetches ahead, a slice at a time, each followed by
            // the fetch of its pixels in the source row read next and in the
            // row written next.
            NextRows next;
            if (fetchAhead && row + 2 < height) next.read = source + at + 2 * rowBytes;
            if (fetchAhead && written != nullptr && row + 1 < endRow) {
                next.written = written + at + rowBytes;
            }
            const std::size_t slicePixels = fetchAhead ? kFetchSlice : count;
            for (std::size_t first = 0; first < count; first += slicePixels) {
                const std::size_t pixels = std::min(slicePixels, count - first);
                DecideRow(operation, levelRow(strip, row - 1) + first, levelRow(strip, row) + first,
                          levelRow(strip, row + 1) + first, decided + first, pixels);
                writeSlice(row, decided + first, at + 3 * static_cast<std::ptrdiff_t>(first),
                           pixels);
                next.Fetch(3 * first, 3 * pixels);
            }
        }
        rowWritten(row);
    }
}

// The rule behind all three operations: every pixel of `destination` is
// painted as `decide` rules from its black-neighbour count in `source`. Rows
// go a strip at a time (DecidePackedRows, where DecideRow holds the same
// rules); any other layout pixel by pixel, where a kept pixel takes the
// source's bytes.
template <typename Decide>
struct NeighbourRule {
    const ImageGeometry& geometry;
    const std::uint8_t* source;
    std::uint8_t* destination;
    NeighbourOperation operation;
    Decide decide;

    void Rows(std::int32_t firstRow, std::int32_t endRow) const {
        DecidePackedRows(source, destination, geometry.width, geometry.height, operation, firstRow,
                         endRow, StretchesInto(operation, source, destination),
                         [](std::int32_t) {});
    }
    void Pixel(std::int32_t row, std::int32_t column) const {
        const ImageGeometry& g = geometry;
        const Paint paint = decide(CountBlackNeighbours(source, g.width, g.height, g.bytesPerPixel,
                                                        g.rowStride, row, column));
        const std::ptrdiff_t at = PixelOffset(row, column, g.bytesPerPixel, g.rowStride);
        if (paint == Paint::Keep) {
            // Byte by byte: the source may be the destination.
            for (std::ptrdiff_t byte = 0; byte < 3; ++byte)
                destination[at + byte] = source[at + byte];
        } else {
            SetLevel(destination + at, paint == Paint::Black ? kBlack : kWhite);
        }
    }
};

template <typename Decide>
std::int32_t PaintByNeighbours(const ImageGeometry& geometry, const std::uint8_t* source,
                               std::uint8_t* destination, NeighbourOperation operation,
                               Decide decide) {
    if (source == nullptr || destination == nullptr || !GeometryUsable(geometry)) return 0;
    NeighbourRule<Decide> rule{geometry, source, destination, operation, decide};
    ForEveryNeighbourhood(geometry, source == destination, rule);
    return -1;
}

// Shrink, expand or noise removal from `source` into `destination`, where
// the rows of the result also go over `source` and into `painted` while they
// are still in the cache. A row of the source can take the result once no
// row still to be written reads it: in a piece of rows, once the row itself
// is written, except the piece's first and last rows, which the pieces above
// and below read; those follow when every piece is done.
//
// Where `bits` is not null, the black pixels of the result are kept there
// too (kept_bits.h), from the decided levels: shrink and expansion decide
// black or white whatever the source holds.
struct ShowingRule {
    const ImageGeometry& geometry;
    std::uint8_t* source;
    std::uint8_t* destination;
    std::uint32_t* painted;
    NeighbourOperation operation;
    bool pastCache;
    std::uint64_t* bits;
    std::array<std::vector<std::int32_t>, kRowWorkers> seams;

    // The bits of a stretch, from byte `at` of the plane on; whole words,
    // as every stretch but a row's last starts and ends on one.
    void KeepBits(std::int32_t row, const std::uint8_t* levels, std::ptrdiff_t at,
                  std::size_t pixels) const {
        if (bits == nullptr) return;
        const auto column =
            static_cast<std::size_t>(at / 3 - static_cast<std::ptrdiff_t>(row) * geometry.width);
        PackBlackWords(levels + 1, pixels, KeptBitRow(bits, geometry.width, row) + 1 + column / 64);
    }
    void FinishBits(std::int32_t row) const {
        if (bits == nullptr) return;
        FinishBlackRow(KeptBitRow(bits, geometry.width, row),
                       static_cast<std::size_t>(geometry.width));
    }

    // Pixels shown at a time through the cache: a row at a time cost more
    // in calls than the single pass saved on a megapixel.
    static constexpr std::int32_t kShowPixels = 1 << 15;

    void Rows(std::int32_t worker, std::int32_t firstRow, std::int32_t endRow) {
        const std::int32_t lastRow = endRow - 1;
        if (pastCache) {
            RowsAroundTheCache(firstRow, endRow);
        } else {
            RowsThroughTheCache(worker, firstRow, endRow);
        }
        auto& workerSeams = seams[static_cast<std::size_t>(worker)];
        workerSeams.push_back(firstRow);
        if (lastRow != firstRow) workerSeams.push_back(lastRow);
    }

    // Each stretch is written into the destination, and a few rows at a
    // time copied over the source and painted from the destination.
    void RowsThroughTheCache(std::int32_t worker, std::int32_t firstRow, std::int32_t endRow) {
        const std::int32_t batch = std::max(1, kShowPixels / geometry.width);
        const std::int32_t lastRow = endRow - 1;
        std::int32_t unshown = firstRow + 1;
        const auto write = StretchesInto(operation, source, destination);
        DecidePackedRows(
            source, destination, geometry.width, geometry.height, operation, firstRow, endRow,
            [&](std::int32_t row, const std::uint8_t* levels, std::ptrdiff_t at,
                std::size_t pixels) {
                write(row, levels, at, pixels);
                KeepBits(row, levels, at, pixels);
            },
            [&](std::int32_t row) {
                FinishBits(row);
                if (row < lastRow && row + 1 - unshown >= batch) {
                    Show(worker, unshown, row + 1);
                    unshown = row + 1;
                }
            });
        if (unshown < lastRow) Show(worker, unshown, lastRow);
    }

    // On planes too large for the cache: each stretch is written into a
    // small row of pixels that stays in the nearest cache, and from there
    // into the destination and the surface around the cache and over the
    // source, whose lines the pass has just read, through it.
    void RowsAroundTheCache(std::int32_t firstRow, std::int32_t endRow) {
        std::vector<std::uint8_t> stretch(
            3 * static_cast<std::size_t>(std::min(geometry.width, kStripWidth)));
        const std::int32_t lastRow = endRow - 1;
        DecidePackedRows(
            source, nullptr, geometry.width, geometry.height, operation, firstRow, endRow,
            [&](std::int32_t row, const std::uint8_t* levels, std::ptrdiff_t at,
                std::size_t pixels) {
                PaintRow(operation, levels, source + at, stretch.data(), pixels);
                KeepBits(row, levels, at, pixels);
                CopyPastCache(stretch.data(), destination + at, 3 * pixels);
                PaintPixelsPastCache(stretch.data(), painted + at / 3, pixels);
                if (row != firstRow && row != lastRow) {
                    std::memcpy(source + at, stretch.data(), 3 * pixels);
                }
            },
            [this](std::int32_t row) { FinishBits(row); });
        FinishWritingPastCache();
    }

    void Show(std::int32_t worker, std::int32_t firstRow, std::int32_t endRow) const {
        const auto rowBytes = static_cast<std::size_t>(geometry.width) * 3;
        const std::size_t at = static_cast<std::size_t>(firstRow) * rowBytes;
        std::memcpy(source + at, destination + at,
                    static_cast<std::size_t>(endRow - firstRow) * rowBytes);
        PaintRows(geometry, destination, painted, worker, firstRow, endRow);
    }

    // The seam rows over the source, painted too where the pass through
    // the cache left them unpainted.
    void ShowSeams() const {
        const auto rowBytes = static_cast<std::size_t>(geometry.width) * 3;
        for (const auto& rows : seams) {
            for (const std::int32_t row : rows) {
                if (pastCache) {
                    const std::size_t at = static_cast<std::size_t>(row) * rowBytes;
                    std::memcpy(source + at, destination + at, rowBytes);
                } else {
                    Show(0, row, row + 1);
                }
            }
        }
    }
};

// The operation judged from the kept bits of the rows above, at and below,
// 64 pixels to a word: shrink is black where all eight neighbours are,
// expand where any is, noise removal where the pixel itself and any
// neighbour are. Words 1..words of `out` are written.
TESSILO_VECTOR_CLONES void DecideWords(NeighbourOperation operation,
                                       const std::uint64_t* __restrict up,
                                       const std::uint64_t* __restrict mid,
                                       const std::uint64_t* __restrict down,
                                       std::uint64_t* __restrict out, std::size_t words) {
    auto sides = [](const std::uint64_t* word) { return LeftOf(word) | RightOf(word); };
    auto both = [](const std::uint64_t* word) { return LeftOf(word) & RightOf(word); };
    switch (operation) {
        case NeighbourOperation::Shrink:
            for (std::size_t x = 1; x <= words; ++x) {
                out[x] = both(up + x) & up[x] & both(mid + x) & both(down + x) & down[x];
            }
            break;
        case NeighbourOperation::Expand:
            for (std::size_t x = 1; x <= words; ++x) {
                out[x] = sides(up + x) | up[x] | sides(mid + x) | sides(down + x) | down[x];
            }
            break;
        case NeighbourOperation::RemoveNoise:
            for (std::size_t x = 1; x <= words; ++x) {
                out[x] =
                    mid[x] & (sides(up + x) | up[x] | sides(mid + x) | sides(down + x) | down[x]);
            }
            break;
    }
}

// A shape command's pass where the source's black pixels are kept as bits
// (kept_bits.h): each row of the result is judged from the bits into the
// spare bits, spread into levels that stay in the nearest cache, and written
// from there into the destination, over the source and into `painted`; the
// planes are never read. Rows above the first and below the last read as
// white, as in DecidePackedRows.
struct BitsRule {
    const ImageGeometry& geometry;
    const std::uint64_t* from;
    std::uint64_t* to;
    std::uint8_t* source;
    std::uint8_t* destination;
    std::uint32_t* painted;
    NeighbourOperation operation;
    bool pastCache;

    void Rows(std::int32_t firstRow, std::int32_t endRow) const {
        const std::int32_t width = geometry.width;
        const auto count = static_cast<std::size_t>(width);
        const RowWrite how = pastCache ? RowWrite::kPastCache : RowWrite::kThroughCache;
        const auto paint = pastCache ? PaintLevelsPastCache : PaintLevels;
        const std::vector<std::uint64_t> white(KeptBitRowWords(width), 0);
        std::vector<std::uint8_t> levels(count);
        for (std::int32_t row = firstRow; row < endRow; ++row) {
            const std::uint64_t* up = row > 0 ? KeptBitRow(from, width, row - 1) : white.data();
            const std::uint64_t* down =
                row + 1 < geometry.height ? KeptBitRow(from, width, row + 1) : white.data();
            std::uint64_t* out = KeptBitRow(to, width, row);
            DecideWords(operation, up, KeptBitRow(from, width, row), down, out,
                        KeptBitRowWords(width) - 2);
            FinishBlackRow(out, count);
            SpreadWhiteLevels(out, count, levels.data());
            WriteRowLevels(geometry, levels.data(), destination, row, how);
            WriteRowLevels(geometry, levels.data(), source, row, how);
            paint(levels.data(), painted + static_cast<std::size_t>(row) * count, count);
        }
        if (pastCache) FinishWritingPastCache();
    }
};

}  // namespace

std::int32_t planes::Shrink(const ImageGeometry& geometry, const std::uint8_t* source,
                            std::uint8_t* destination) {
    return PaintByNeighbours(geometry, source, destination, NeighbourOperation::Shrink,
                             [](std::int32_t n) { return n == 8 ? Paint::Black : Paint::White; });
}

std::int32_t planes::Expand(const ImageGeometry& geometry, const std::uint8_t* source,
                            std::uint8_t* destination) {
    return PaintByNeighbours(geometry, source, destination, NeighbourOperation::Expand,
                             [](std::int32_t n) { return n > 0 ? Paint::Black : Paint::White; });
}

std::int32_t planes::RemoveNoise(const ImageGeometry& geometry, const std::uint8_t* source,
                                 std::uint8_t* destination) {
    return PaintByNeighbours(geometry, source, destination, NeighbourOperation::RemoveNoise,
                             [](std::int32_t n) { return n == 0 ? Paint::White : Paint::Keep; });
}

std::int32_t planes::ShapeShowing(NeighbourOperation operation, const ImageGeometry& geometry,
                                  std::uint8_t* source, std::uint8_t* destination,
                                  std::uint32_t* painted, KeptBits* bits) {
    std::int32_t (*const operations[])(const ImageGeometry&, const std::uint8_t*, std::uint8_t*) = {
        planes::Shrink, planes::Expand, planes::RemoveNoise};
    if (bits != nullptr && bits->filled && bits->spare != nullptr && painted != nullptr &&
        source != nullptr && destination != nullptr && source != destination &&
        PackedPixels(geometry)) {
        const BitsRule rule{geometry,    bits->words, bits->spare, source,
                            destination, painted,     operation,   WorthWritingPastCache(geometry)};
        ForRowShares(geometry, true,
                     [&rule](std::int32_t, std::int32_t firstRow, std::int32_t endRow) {
                         rule.Rows(firstRow, endRow);
                     });
        std::swap(bits->words, bits->spare);
        return -1;
    }
    if (painted == nullptr || source == destination || !PackedRows(geometry)) {
        const std::int32_t result =
            operations[static_cast<std::size_t>(operation)](geometry, source, destination);
        if (result == 0) return result;
        // The source takes the result later, or not at all, and no bits.
        if (bits != nullptr) bits->filled = false;
        if (painted == nullptr) return result;
        if (source == destination) {
            PaintPlane(destination, geometry, painted);
        } else {
            PaintPlaneCopying(destination, geometry, painted, source);
        }
        return result;
    }
    if (source == nullptr || destination == nullptr) return 0;
    // The spare block is free for the result's bits.
    const bool keepsBits =
        bits != nullptr && bits->spare != nullptr && operation != NeighbourOperation::RemoveNoise;
    ShowingRule rule{geometry,
                     source,
                     destination,
                     painted,
                     operation,
                     WorthWritingPastCache(geometry),
                     keepsBits ? bits->spare : nullptr,
                     {}};
    ForRowShares(geometry, true,
                 [&rule](std::int32_t worker, std::int32_t firstRow, std::int32_t endRow) {
                     rule.Rows(worker, firstRow, endRow);
                 });
    rule.ShowSeams();
    if (keepsBits) std::swap(bits->words, bits->spare);
    if (bits != nullptr) bits->filled = keepsBits;
    return -1;
}

std::int32_t Shrink(const std::uint8_t* source, std::uint8_t* destination) {
    return planes::Shrink(g_geometry, source, destination);
}
std::int32_t Expand(const std::uint8_t* source, std::uint8_t* destination) {
    return planes::Expand(g_geometry, source, destination);
}
std::int32_t RemoveNoise(const std::uint8_t* source, std::uint8_t* destination) {
    return planes::RemoveNoise(g_geometry, source, destination);
}
