// The document's record of the grey conversion and the binarization run last.
// The numbers are those of the menu items' order and are stored as plain
// 32-bit signed values.
#pragma once

#include <cstdint>

enum GreyMode : std::int32_t {
    GREY_NONE = 0,
    GREY_MONO = 1,
    GREY_MONO2 = 2,
    GREY_HLS = 3,
    GREY_HLS2 = 4,
};

enum BinMode : std::int32_t {
    BIN_NONE = 0,
    BIN_BATCH = 1,
    BIN_LOCAL = 2,
    BIN_HYSTERESIS = 3,
};
