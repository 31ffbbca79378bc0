/*
 * Computes the expected planes by calling the image operations directly, then runs the matching
 * commands and compares planes, right pane and menu check marks.
 */
#include "robustness/robustness_fixture.h"

#include "framework/command_ids.h"
#include "imaging/binarize.h"
#include "imaging/geometry.h"
#include "imaging/grey.h"

void RobustnessTest::ExpectProcessable(const TestPlane& original) {
    ASSERT_EQ(g_geometry.width, original.width);
    ASSERT_EQ(g_geometry.height, original.height);
    TestPlane grey = FilledPlane(original.width, original.height, 0);
    TestPlane binary = FilledPlane(original.width, original.height, 0);
    // The operations work through the global grey plane, so it is pointed at a scratch plane and
    // put back before the commands run.
    std::uint8_t* const documentGrey = g_pGrey;
    g_pGrey = grey.data();
    GreyHls2(original.data());
    BinarizeLocal(binary.data());
    g_pGrey = documentGrey;

    Run(ID_HLS2);
    Run(ID_BIN_LOCAL);

    EXPECT_TRUE(PlanesEqual(grey, g_pGrey));
    EXPECT_TRUE(PlanesEqual(binary, doc.m_pBinary));
    EXPECT_EQ(SurfaceContent(RightSurface),
              SurfacePixels(binary.data(), original.width, original.height));
    EXPECT_EQ(Update(ID_HLS2).m_check, 1);
    EXPECT_EQ(Update(ID_BIN_LOCAL).m_check, 1);
}

std::string RobustnessTest::LoadPrevious() {
    const std::string path = Open("previous.bmp", BottomUpBmp(previous));
    Run(ID_HLS);
    Run(ID_BIN_BATCH);
    Run(ID_THIN);
    // Lets tests compare `host.messages` with exactly what their own load produced.
    host.messages.clear();
    return path;
}
