/*
 * Moves rows between three-byte pixels and one byte a level, and whitens pixels by a row of
 * levels. Each public function puts its pointers into a rule and hands it over with one run
 * covering the row. The rule's AVX2 form takes whole groups of pixels and returns how many it
 * took; its plain form passes a run to one of the cloned loops. Both forms must give the same
 * bytes, since which one handles a pixel depends on the processor and the row's length.
 */
#include "imaging/level_rows.h"

#include "imaging/pixel_lanes_avx2.h"
#include "imaging/row_driver.h"

namespace {

// Kept apart from the function the header declares: a caller elsewhere must
// reach one symbol whichever clone runs.
TESSILO_VECTOR_CLONES void CopyLevels(const std::uint8_t* __restrict pixels,
                                      std::uint8_t* __restrict levels, std::size_t count) {
    // The __restrict pointers promise that the two buffers do not overlap, which lets the loop be
    // vectorized without checking; the same holds for the loops below.
    for (std::size_t i = 0; i < count; ++i) levels[i] = pixels[3 * i + 2];
}

TESSILO_VECTOR_CLONES void SpreadLevels(const std::uint8_t* __restrict levels,
                                        std::uint8_t* __restrict pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        pixels[3 * i] = levels[i];
        pixels[3 * i + 1] = levels[i];
        pixels[3 * i + 2] = levels[i];
    }
}

TESSILO_VECTOR_CLONES void OrLevels(const std::uint8_t* __restrict levels,
                                    const std::uint8_t* __restrict source,
                                    std::uint8_t* __restrict pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Only 0 and 255 give a clean copy or white. A level between them mixes bits: 200 | 100 is
        // 236.
        pixels[3 * i] = source[3 * i] | levels[i];
        pixels[3 * i + 1] = source[3 * i + 1] | levels[i];
        pixels[3 * i + 2] = source[3 * i + 2] | levels[i];
    }
}

// The rules over one row: a run's offset steps through the pixels, its index
// through the levels.
struct CopyLevelsRule {
    const std::uint8_t* pixels;
    std::uint8_t* levels;

    void Plain(const PixelRun& run) const {
        CopyLevels(pixels + run.offset, levels + run.index, run.pixels);
    }
#if TESSILO_HAS_AVX2_FORMS
    TESSILO_AVX2 std::size_t Vector(const PixelRun& run) const {
        const std::uint8_t* from = pixels + run.offset;
        std::uint8_t* to = levels + run.index;
        const std::size_t whole = run.InWholeSteps(kLevelGroup);
        for (std::size_t i = 0; i < whole; i += kLevelGroup) {
            // Each step reads 96 bytes of pixels and stores 32 levels, hence 3 * i on one side and
            // i on the other.
            Store32(to + i, LoadLevels(from + 3 * i));
        }
        return whole;
    }
#endif
};

struct SpreadLevelsRule {
    const std::uint8_t* levels;
    std::uint8_t* pixels;

    void Plain(const PixelRun& run) const {
        SpreadLevels(levels + run.index, pixels + run.offset, run.pixels);
    }
#if TESSILO_HAS_AVX2_FORMS
    TESSILO_AVX2 std::size_t Vector(const PixelRun& run) const {
        const std::uint8_t* from = levels + run.index;
        std::uint8_t* to = pixels + run.offset;
        const std::size_t whole = run.InWholeSteps(kLevelGroup);
        for (std::size_t i = 0; i < whole; i += kLevelGroup) {
            // The mirror of the copy above: 32 levels are read and 96 bytes written, so the whole
            // groups must end within the run.
            StoreTripled(to + 3 * i, Load32(from + i));
        }
        return whole;
    }
#endif
};

struct OrLevelsRule {
    const std::uint8_t* levels;
    const std::uint8_t* source;
    std::uint8_t* pixels;

    void Plain(const PixelRun& run) const {
        OrLevels(levels + run.index, source + run.offset, pixels + run.offset, run.pixels);
    }
#if TESSILO_HAS_AVX2_FORMS
    TESSILO_AVX2 std::size_t Vector(const PixelRun& run) const {
        const std::uint8_t* by = levels + run.index;
        const std::uint8_t* from = source + run.offset;
        std::uint8_t* to = pixels + run.offset;
        const std::size_t whole = run.InWholeSteps(kLevelGroup);
        for (std::size_t i = 0; i < whole; i += kLevelGroup) {
            const TripledLevels tripled = Triple(Load32(by + i));
            // The 96 bytes of a group go in three registers of 32, and pixels straddle them: pixel
            // 10 has bytes 30 and 31 in part 0 and byte 32 in part 1. The tripled levels are laid
            // out the same way, so each byte meets its own pixel's level.
            for (std::size_t part = 0; part < 3; ++part) {
                const std::size_t at = 3 * i + 32 * part;
                Store32(to + at, _mm256_or_si256(Load32(from + at), tripled.bytes[part]));
            }
        }
        return whole;
    }
#endif
};

}  // namespace

void ReadLevels(const std::uint8_t* pixels, std::uint8_t* levels, std::size_t count) {
    CopyLevelsRule rule{pixels, levels};
    RunVectorFirst(rule, PixelRun::Row(count));
}

void WriteLevels(const std::uint8_t* levels, std::uint8_t* pixels, std::size_t count) {
    SpreadLevelsRule rule{levels, pixels};
    RunVectorFirst(rule, PixelRun::Row(count));
}

void WhitenByLevels(const std::uint8_t* levels, const std::uint8_t* source, std::uint8_t* pixels,
                    std::size_t count) {
    // The values follow the order of the rule's fields. The levels and the source have the same
    // pointer type, so swapping them would still compile.
    OrLevelsRule rule{levels, source, pixels};
    RunVectorFirst(rule, PixelRun::Row(count));
}
