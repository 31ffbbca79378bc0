// Internal to the imaging library: the per-pixel values of the grey
// conversions and the divisions that turn them into levels, shared by the
// plain loops (grey.cpp) and the AVX2 forms (grey_avx2.cpp).
#pragma once

#include <cstdint>

// Each method is a per-pixel value and the divisor that brings its largest
// value (765 or 2550) down to 255; the stretched methods use the value alone.
// The weights are by byte position (blue, green, red). The division by the
// divisor is also a 16 x 16-bit multiply keeping the high half, then a shift:
// exact for every value the method can produce (checked below).
struct ColourSum {
    static constexpr std::uint8_t kWeights[3] = {1, 1, 1};
    static constexpr std::int32_t kLargest = 765;
    static constexpr std::int32_t kDivisor = 3;
    static constexpr std::uint16_t kDivideMultiplier = 43691;  // ceil(2^17 / 3)
    static constexpr int kDivideShift = 1;                     // after the high half
    static std::int32_t Of(const std::uint8_t* pixel) { return pixel[0] + pixel[1] + pixel[2]; }
};

struct WeightedSum {
    static constexpr std::uint8_t kWeights[3] = {3, 6, 1};
    static constexpr std::int32_t kLargest = 2550;
    static constexpr std::int32_t kDivisor = 10;
    static constexpr std::uint16_t kDivideMultiplier = 52429;  // ceil(2^19 / 10)
    static constexpr int kDivideShift = 3;
    // Blue (offset 0) weighs 3, green 6, red 1; red does not weigh 3 here, by design.
    static std::int32_t Of(const std::uint8_t* pixel) {
        return 3 * pixel[0] + 6 * pixel[1] + 1 * pixel[2];
    }
};

template <class Value>
constexpr bool MultiplyDivideIsExact() {
    for (std::uint32_t value = 0; value <= Value::kLargest; ++value) {
        const std::uint32_t high = value * Value::kDivideMultiplier >> 16;
        if (high >> Value::kDivideShift != value / Value::kDivisor) return false;
    }
    return true;
}
static_assert(MultiplyDivideIsExact<ColourSum>());
static_assert(MultiplyDivideIsExact<WeightedSum>());

// The divisions of the stretch, (value - smallest) * 255 / range, without a
// division per pixel and in 16-bit lanes. A fixed-point reciprocal
// R = 255 * 65536 / range, rounded down, gives the quotient or one less (its
// error is below x / 65536 < 1); split into its high and low 16 bits, x * R
// >> 16 is x * high + (x * low >> 16). The remainder x * 255 - guess * range
// lies in 0..2 * range - 1 < 2^16, so 16-bit products that wrap still give it,
// and it decides whether the guess is one short.
struct Stretch {
    std::uint16_t smallest;
    std::uint16_t range;
    std::uint16_t high;  // R >> 16
    std::uint16_t low;   // R & 0xFFFF

    static Stretch Of(std::int32_t smallest, std::int32_t range) {
        const std::uint32_t reciprocal = 255u * 65536u / static_cast<std::uint32_t>(range);
        return {static_cast<std::uint16_t>(smallest), static_cast<std::uint16_t>(range),
                static_cast<std::uint16_t>(reciprocal >> 16),
                static_cast<std::uint16_t>(reciprocal & 0xFFFF)};
    }

    std::uint8_t Level(std::uint16_t value) const {
        const auto x = static_cast<std::uint16_t>(value - smallest);  // 0..range
        const auto guess = static_cast<std::uint16_t>(
            x * high + static_cast<std::uint16_t>((std::uint32_t{x} * low) >> 16));
        const auto remainder = static_cast<std::uint16_t>(x * 255u - guess * std::uint32_t{range});
        return static_cast<std::uint8_t>(guess + (remainder >= range ? 1 : 0));
    }
};
