#include "imaging/level_rows.h"

#include "imaging/vector_clones.h"

namespace {

// Kept apart from the function the header declares: a caller elsewhere must
// reach one symbol whichever clone runs.
TESSILO_VECTOR_CLONES void CopyLevels(const std::uint8_t* __restrict pixels,
                                      std::uint8_t* __restrict levels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) levels[i] = pixels[3 * i + 2];
}

}  // namespace

void ReadLevels(const std::uint8_t* pixels, std::uint8_t* levels, std::size_t count) {
    CopyLevels(pixels, levels, count);
}
