// Planes drawn as text, so a test reads like the picture it checks:
// '#' is a black pixel (0, 0, 0) and '.' a white one (255, 255, 255).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/geometry.h"

struct TestPlane {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bytes;  // width * height * 3, rows top to bottom

    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
    // The byte at offset 2 of the pixel at (row, column).
    std::uint8_t Level(std::int32_t row, std::int32_t column) const;
};

// A two-level plane from rows of '#' and '.'; all rows have the same length.
TestPlane PlaneFromText(std::initializer_list<std::string_view> rows);
// A grey plane whose pixels hold `levels` (row by row) in all three bytes.
TestPlane GreyPlane(std::int32_t width, std::int32_t height,
                    const std::vector<std::uint8_t>& levels);
// A colour plane from (blue, green, red) triples, row by row.
TestPlane ColourPlane(std::int32_t width, std::int32_t height,
                      const std::vector<std::uint8_t>& bgr);
// A plane of `width` x `height` pixels with every byte equal to `value`.
TestPlane FilledPlane(std::int32_t width, std::int32_t height, std::uint8_t value);

// The plane as rows of '#' (level 0), '.' (level 255) and '?' (anything else).
std::string PlaneToText(const std::uint8_t* plane, std::int32_t width, std::int32_t height);

// Sets g_geometry to width x height with three bytes a pixel.
void UseGeometry(std::int32_t width, std::int32_t height);

// Compares every byte; on a difference names the first pixel (row, column,
// byte, expected, actual) and shows both pictures.
::testing::AssertionResult PlanesEqual(const TestPlane& expected, const std::uint8_t* actual);
