#include "imaging/level_rows.h"

#include "imaging/pixel_lanes_avx2.h"
#include "imaging/vector_clones.h"
#include "imaging/vector_path.h"

namespace {

// Kept apart from the function the header declares: a caller elsewhere must
// reach one symbol whichever clone runs.
TESSILO_VECTOR_CLONES void CopyLevels(const std::uint8_t* __restrict pixels,
                                      std::uint8_t* __restrict levels, std::size_t count) {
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
        pixels[3 * i] = source[3 * i] | levels[i];
        pixels[3 * i + 1] = source[3 * i + 1] | levels[i];
        pixels[3 * i + 2] = source[3 * i + 2] | levels[i];
    }
}

#if TESSILO_HAS_AVX2_FORMS
TESSILO_AVX2 std::size_t CopyLevelGroups(const std::uint8_t* pixels, std::uint8_t* levels,
                                         std::size_t count) {
    const std::size_t whole = count - count % kLevelGroup;
    for (std::size_t i = 0; i < whole; i += kLevelGroup) {
        Store32(levels + i, LoadLevels(pixels + 3 * i));
    }
    return whole;
}

TESSILO_AVX2 std::size_t SpreadLevelGroups(const std::uint8_t* levels, std::uint8_t* pixels,
                                           std::size_t count) {
    const std::size_t whole = count - count % kLevelGroup;
    for (std::size_t i = 0; i < whole; i += kLevelGroup) {
        StoreTripled(pixels + 3 * i, Load32(levels + i));
    }
    return whole;
}

TESSILO_AVX2 std::size_t OrLevelGroups(const std::uint8_t* levels, const std::uint8_t* source,
                                       std::uint8_t* pixels, std::size_t count) {
    const std::size_t whole = count - count % kLevelGroup;
    for (std::size_t i = 0; i < whole; i += kLevelGroup) {
        const TripledLevels tripled = Triple(Load32(levels + i));
        for (std::size_t part = 0; part < 3; ++part) {
            const std::size_t at = 3 * i + 32 * part;
            Store32(pixels + at, _mm256_or_si256(Load32(source + at), tripled.bytes[part]));
        }
    }
    return whole;
}
#endif

}  // namespace

void ReadLevels(const std::uint8_t* pixels, std::uint8_t* levels, std::size_t count) {
    std::size_t done = 0;
#if TESSILO_HAS_AVX2_FORMS
    if (UseAvx2Forms()) done = CopyLevelGroups(pixels, levels, count);
#endif
    CopyLevels(pixels + 3 * done, levels + done, count - done);
}

void WriteLevels(const std::uint8_t* levels, std::uint8_t* pixels, std::size_t count) {
    std::size_t done = 0;
#if TESSILO_HAS_AVX2_FORMS
    if (UseAvx2Forms()) done = SpreadLevelGroups(levels, pixels, count);
#endif
    SpreadLevels(levels + done, pixels + 3 * done, count - done);
}

void WhitenByLevels(const std::uint8_t* levels, const std::uint8_t* source, std::uint8_t* pixels,
                    std::size_t count) {
    std::size_t done = 0;
#if TESSILO_HAS_AVX2_FORMS
    if (UseAvx2Forms()) done = OrLevelGroups(levels, source, pixels, count);
#endif
    OrLevels(levels + done, source + 3 * done, pixels + 3 * done, count - done);
}
