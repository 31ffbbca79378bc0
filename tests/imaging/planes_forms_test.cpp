// The `planes` forms, which take their geometry and planes as arguments,
// against the window's forms over g_geometry and g_pGrey: the same bytes in
// every plane written, scratch planes included, while the process-wide state
// holds something else entirely, so a form that still read it would show.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "imaging/binarize.h"
#include "imaging/geometry.h"
#include "imaging/grey.h"
#include "imaging/shape.h"
#include "imaging/thinning.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Layout {
    std::string name;
    ImageGeometry geometry;
};

// Packed planes of odd sizes, one large enough for the two-thread halves,
// and rows with filler and four-byte pixels for the pixel-by-pixel walks.
std::vector<Layout> Layouts() {
    auto packed = [](std::int32_t width, std::int32_t height) {
        return ImageGeometry{width, height, 3, width * 3, width * height * 3};
    };
    return {
        {"1 x 1", packed(1, 1)},
        {"13 x 7", packed(13, 7)},
        {"70 x 45", packed(70, 45)},
        {"1031 x 1033", packed(1031, 1033)},
        {"rows with filler", {9, 6, 3, 31, 6 * 31}},
        {"four-byte pixels", {8, 5, 4, 32, 5 * 32}},
    };
}

// Random levels in clusters, so that the binarizations and shape operations
// meet black and white areas, not noise alone.
Bytes Picture(const ImageGeometry& geometry, std::mt19937& random, bool twoLevel) {
    Bytes plane(static_cast<std::size_t>(geometry.planeSize));
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = 0; i < plane.size(); ++i) {
        const int value = (byte(random) + static_cast<int>(i / 40 % 7) * 40) % 256;
        plane[i] = static_cast<std::uint8_t>(twoLevel ? (value < 150 ? kBlack : kWhite) : value);
    }
    return plane;
}

// Points g_geometry and g_pGrey at a decoy that no operation may touch.
struct Decoy {
    Decoy() : grey(64, 0x77) {
        g_geometry = ImageGeometry{4, 4, 3, 12, 48};
        g_pGrey = grey.data();
    }
    ~Decoy() {
        g_geometry = ImageGeometry{};
        g_pGrey = nullptr;
    }
    Bytes grey;
};

using WindowForm = std::int32_t (*)(std::uint8_t*, std::uint8_t*);
using PlanesForm = std::int32_t (*)(const ImageGeometry&, std::uint8_t*, std::uint8_t*);

// Runs both forms on the same first plane and expects the same bytes in both
// planes afterwards.
void ExpectSameBytes(const Layout& layout, const Bytes& input, WindowForm window,
                     PlanesForm planes) {
    Bytes windowFirst = input;
    Bytes windowSecond(input.size(), 0x5A);
    g_geometry = layout.geometry;
    EXPECT_EQ(window(windowFirst.data(), windowSecond.data()), -1);

    Bytes planesFirst = input;
    Bytes planesSecond(input.size(), 0x5A);
    {
        const Decoy decoy;
        EXPECT_EQ(planes(layout.geometry, planesFirst.data(), planesSecond.data()), -1);
        EXPECT_EQ(decoy.grey, Bytes(64, 0x77)) << "the decoy grey plane was written";
    }
    EXPECT_TRUE(windowFirst == planesFirst) << "first plane";
    EXPECT_TRUE(windowSecond == planesSecond) << "second plane";
}

struct Operation {
    std::string name;
    bool twoLevelInput;
    WindowForm window;
    PlanesForm planes;
};

// The window forms of the conversions and binarizations reach the grey plane
// through g_pGrey; these adapters point it at the second or the first plane.
template <auto Convert>
std::int32_t GreyIntoSecond(std::uint8_t* colour, std::uint8_t* grey) {
    g_pGrey = grey;
    return Convert(colour);
}
template <auto Binarize>
std::int32_t GreyFromFirst(std::uint8_t* grey, std::uint8_t* binary) {
    g_pGrey = grey;
    return Binarize(binary);
}
template <auto Operate>
std::int32_t Window(std::uint8_t* first, std::uint8_t* second) {
    return Operate(first, second);
}
template <auto Operate>
std::int32_t Planes(const ImageGeometry& geometry, std::uint8_t* first, std::uint8_t* second) {
    return Operate(geometry, first, second);
}
// The forms that can paint their result as well, painting nowhere.
template <auto Operate>
std::int32_t Unpainted(const ImageGeometry& geometry, std::uint8_t* first, std::uint8_t* second) {
    return Operate(geometry, first, second, nullptr);
}

// Each operation as (first, second): the grey conversions read the first and
// write the second as the grey plane, the binarizations read the first as
// the grey plane and write the second.
std::vector<Operation> Operations() {
    return {
        {"GreyMono", false, GreyIntoSecond<GreyMono>, Unpainted<planes::GreyMono>},
        {"GreyMono2", false, GreyIntoSecond<GreyMono2>, Unpainted<planes::GreyMono2>},
        {"GreyHls", false, GreyIntoSecond<GreyHls>, Unpainted<planes::GreyHls>},
        {"GreyHls2", false, GreyIntoSecond<GreyHls2>, Unpainted<planes::GreyHls2>},
        {"BinarizeBatch", false, GreyFromFirst<BinarizeBatch>, Unpainted<planes::BinarizeBatch>},
        {"BinarizeLocal", false, GreyFromFirst<BinarizeLocal>, Unpainted<planes::BinarizeLocal>},
        {"BinarizeHysteresis", false, GreyFromFirst<BinarizeHysteresis>,
         Unpainted<planes::BinarizeHysteresis>},
        {"Shrink", true, Window<Shrink>, Planes<planes::Shrink>},
        {"Expand", true, Window<Expand>, Planes<planes::Expand>},
        {"RemoveNoise", true, Window<RemoveNoise>, Planes<planes::RemoveNoise>},
        {"Thin", true, Thin, planes::Thin},
        {"ThinToStable", true, ThinToStable, planes::ThinToStable},
        {"ThinIntoBoth", true, ThinIntoBoth, planes::ThinIntoBoth},
    };
}

TEST(PlanesForms, GiveTheWindowFormsBytesWithoutReadingTheProcessWideState) {
    std::mt19937 random(15);
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        for (const Operation& operation : Operations()) {
            SCOPED_TRACE(operation.name);
            ExpectSameBytes(layout, Picture(layout.geometry, random, operation.twoLevelInput),
                            operation.window, operation.planes);
        }
    }
    g_geometry = ImageGeometry{};
    g_pGrey = nullptr;
}

// A form that refuses paints nothing either, so that the caller knows to
// paint the plane as it was left.
TEST(PlanesForms, ThatRefuseLeaveThePaintedPixelsAlone) {
    using PaintingForm =
        std::int32_t (*)(const ImageGeometry&, const std::uint8_t*, std::uint8_t*, std::uint32_t*);
    const struct {
        const char* name;
        PaintingForm run;
    } forms[] = {
        {"GreyMono", planes::GreyMono},
        {"GreyMono2", planes::GreyMono2},
        {"GreyHls", planes::GreyHls},
        {"GreyHls2", planes::GreyHls2},
        {"BinarizeBatch", planes::BinarizeBatch},
        {"BinarizeLocal", planes::BinarizeLocal},
        {"BinarizeHysteresis", planes::BinarizeHysteresis},
    };
    const ImageGeometry usable{4, 4, 3, 12, 48};
    const struct {
        const char* name;
        bool nullInput;
        bool nullResult;
        ImageGeometry geometry;
    } refusals[] = {
        {"no input plane", true, false, usable},
        {"no result plane", false, true, usable},
        {"width 0", false, false, {0, 4, 3, 12, 48}},
        {"height 0", false, false, {4, 0, 3, 12, 48}},
        {"bytesPerPixel 0", false, false, {4, 4, 0, 12, 48}},
        {"rowStride 0", false, false, {4, 4, 3, 0, 48}},
    };
    const Bytes input(48, 200);
    for (const auto& form : forms) {
        for (const auto& refusal : refusals) {
            SCOPED_TRACE(std::string(form.name) + ", " + refusal.name);
            Bytes result(48, 0x5A);
            std::vector<std::uint32_t> painted(16, 0x5A5A5A5Au);
            EXPECT_EQ(form.run(refusal.geometry, refusal.nullInput ? nullptr : input.data(),
                               refusal.nullResult ? nullptr : result.data(), painted.data()),
                      0);
            EXPECT_EQ(painted, std::vector<std::uint32_t>(16, 0x5A5A5A5Au));
            EXPECT_EQ(result, Bytes(48, 0x5A));
        }
    }
}

TEST(PlanesForms, BatchThresholdReadsTheGreyPlaneItIsGiven) {
    const ImageGeometry geometry{5, 1, 3, 15, 15};
    Bytes grey;
    for (std::uint8_t level : {10, 20, 30, 40, 50}) grey.insert(grey.end(), 3, level);
    const Decoy decoy;
    EXPECT_EQ(planes::BatchThreshold(geometry, grey.data()), 30);
    EXPECT_EQ(planes::BatchThreshold(geometry, nullptr), 0);
}

}  // namespace
