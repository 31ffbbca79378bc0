// The refusal shared by the operations that take (first plane, second plane)
// under g_geometry: either plane null, or width, height, bytesPerPixel or
// rowStride zero or negative, gives 0 and leaves every byte of both planes as
// it was.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "support/plane_text.h"

template <typename FirstPlane>
void ExpectRefusalsChangeNothing(std::int32_t (*operation)(FirstPlane*, std::uint8_t*)) {
    struct Refusal {
        std::string_view name;
        bool nullFirst;
        bool nullSecond;
        ImageGeometry geometry;
    };
    const Refusal refusals[] = {
        {"null first plane", true, false, {4, 4, 3, 12, 48}},
        {"null second plane", false, true, {4, 4, 3, 12, 48}},
        {"width 0", false, false, {0, 4, 3, 12, 48}},
        {"height 0", false, false, {4, 0, 3, 12, 48}},
        {"bytesPerPixel 0", false, false, {4, 4, 0, 12, 48}},
        {"rowStride 0", false, false, {4, 4, 3, 0, 48}},
        {"negative width", false, false, {-4, 4, 3, 12, 48}},
        {"negative height", false, false, {4, -4, 3, 12, 48}},
        {"negative bytesPerPixel", false, false, {4, 4, -3, 12, 48}},
        {"negative rowStride", false, false, {4, 4, 3, -12, 48}},
    };
    // Black up to the border, so whitening or any write would show.
    const TestPlane input = PlaneFromText({"##..", "###.", ".###", "..##"});
    const TestPlane scratch = FilledPlane(4, 4, 0x5A);
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        g_geometry = refusal.geometry;
        TestPlane first = input;
        TestPlane second = scratch;
        EXPECT_EQ(operation(refusal.nullFirst ? nullptr : first.data(),
                            refusal.nullSecond ? nullptr : second.data()),
                  0);
        EXPECT_TRUE(PlanesEqual(input, first.data())) << "first plane";
        EXPECT_TRUE(PlanesEqual(scratch, second.data())) << "second plane";
    }
}
