#include "imaging/level_rows.h"

#include "imaging/vector_clones.h"

TESSILO_VECTOR_CLONES void ReadLevels(const std::uint8_t* __restrict pixels,
                                      std::uint8_t* __restrict levels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) levels[i] = pixels[3 * i + 2];
}
