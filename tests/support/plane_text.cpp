/*
 * Builds, draws and compares small pictures stored as three-byte pixels in unpadded rows, top to
 * bottom. Builders that take pixel data check its size with EXPECT_EQ, so a wrong size fails the
 * test but a plane still comes back. PlanesEqual draws both pictures through PlaneToText when they
 * differ, and UseGeometry describes the same layout in the global g_geometry.
 */
#include "support/plane_text.h"

#include <sstream>

namespace {
constexpr std::int32_t kBpp = 3;
}

std::uint8_t TestPlane::Level(std::int32_t row, std::int32_t column) const {
    // at() throws for an index outside the plane, but a column past the width can still land in
    // the next row.
    return bytes.at(static_cast<std::size_t>((row * width + column) * kBpp + 2));
}

TestPlane PlaneFromText(std::initializer_list<std::string_view> rows) {
    TestPlane plane;
    plane.height = static_cast<std::int32_t>(rows.size());
    // The first row sets the width the others are checked against; an empty list gives a 0 x 0
    // plane.
    plane.width = rows.size() == 0 ? 0 : static_cast<std::int32_t>(rows.begin()->size());
    for (std::string_view row : rows) {
        EXPECT_EQ(static_cast<std::int32_t>(row.size()), plane.width) << "ragged row: " << row;
        for (char pixel : row) {
            const std::uint8_t value = pixel == '#' ? kBlack : kWhite;
            plane.bytes.insert(plane.bytes.end(), kBpp, value);
        }
    }
    return plane;
}

TestPlane GreyPlane(std::int32_t width, std::int32_t height,
                    const std::vector<std::uint8_t>& levels) {
    EXPECT_EQ(levels.size(), static_cast<std::size_t>(width * height));
    TestPlane plane{width, height, {}};
    for (std::uint8_t level : levels) plane.bytes.insert(plane.bytes.end(), kBpp, level);
    return plane;
}

TestPlane ColourPlane(std::int32_t width, std::int32_t height,
                      const std::vector<std::uint8_t>& bgr) {
    EXPECT_EQ(bgr.size(), static_cast<std::size_t>(width * height * kBpp));
    return TestPlane{width, height, bgr};
}

TestPlane FilledPlane(std::int32_t width, std::int32_t height, std::uint8_t value) {
    return TestPlane{
        width, height,
        std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * kBpp), value)};
}

std::string PlaneToText(const std::uint8_t* plane, std::int32_t width, std::int32_t height) {
    std::string text;
    for (std::int32_t row = 0; row < height; ++row) {
        for (std::int32_t column = 0; column < width; ++column) {
            // Only the byte at offset 2 is looked at, so colours that differ in the other two
            // bytes can print alike.
            const std::uint8_t level = plane[(row * width + column) * kBpp + 2];
            text += level == kBlack ? '#' : level == kWhite ? '.' : '?';
        }
        text += '\n';
    }
    return text;
}

void UseGeometry(std::int32_t width, std::int32_t height) {
    // The row size is not rounded up: 5 x 2 pixels give 15 bytes a row and 30 in all.
    g_geometry = ImageGeometry{width, height, kBpp, width * kBpp, width * height * kBpp};
}

::testing::AssertionResult PlanesEqual(const TestPlane& expected, const std::uint8_t* actual) {
    // The length comes from `expected`; `actual` must hold at least as many bytes.
    for (std::size_t i = 0; i < expected.bytes.size(); ++i) {
        if (expected.bytes[i] == actual[i]) continue;
        // In a plane 3 pixels wide, byte 16 belongs to pixel 5, which is row 1, column 2, byte 1.
        const auto pixel = static_cast<std::int32_t>(i / kBpp);
        std::ostringstream out;
        out << "first difference at row " << pixel / expected.width << ", column "
            << pixel % expected.width << ", byte " << i % kBpp << ": expected "
            << int{expected.bytes[i]} << ", actual " << int{actual[i]} << "\nexpected:\n"
            << PlaneToText(expected.data(), expected.width, expected.height) << "actual:\n"
            << PlaneToText(actual, expected.width, expected.height);
        return ::testing::AssertionFailure() << out.str();
    }
    return ::testing::AssertionSuccess();
}
