#include "imaging/level_rows.h"

#include "imaging/vector_clones.h"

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

}  // namespace

void ReadLevels(const std::uint8_t* pixels, std::uint8_t* levels, std::size_t count) {
    CopyLevels(pixels, levels, count);
}

void WriteLevels(const std::uint8_t* levels, std::uint8_t* pixels, std::size_t count) {
    SpreadLevels(levels, pixels, count);
}
