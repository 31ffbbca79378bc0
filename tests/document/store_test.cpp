/*
 * Checks when the document's four planes exist and when they are given back. The planes are taken
 * in the order original, grey, binary, work; the grey one sits in the global g_pGrey, the others
 * in the document. AllocatePlanes reports -1 for success and 0 for failure. TestPlaneAllocator
 * counts requests and can refuse one by its number, which lets the tests stop an allocation or a
 * whole load partway and look at what is left.
 */
#include <gtest/gtest.h>

#include "document/document_fixture.h"
#include "framework/command_ids.h"
#include "imaging/geometry.h"

namespace {

std::vector<bool> PlanesPresent(const CTessiloDoc& doc) {
    return {doc.m_pOriginal != nullptr, g_pGrey != nullptr, doc.m_pBinary != nullptr,
            doc.m_pWork != nullptr};
}

TEST_F(DocumentTest, AllocationFailureKeepsThePlanesBeforeItUntilTheNextFree) {
    const struct {
        std::int32_t failAt;
        std::vector<bool> present;
    } cases[] = {
        {1, {false, false, false, false}},
        {2, {true, false, false, false}},
        {3, {true, true, false, false}},
        {4, {true, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "failing at plane " << c.failAt);
        UseGeometry(2, 2);
        host.messages.clear();
        // failAt is compared with a running count, so the count restarts for each case. Otherwise
        // the second case, which wants plane 2 to fail, would start at a count of 1 and already
        // refuse plane 1.
        allocator.allocations = 0;
        allocator.failAt = c.failAt;
        EXPECT_EQ(doc.AllocatePlanes(), 0);
        EXPECT_EQ(host.messages, std::vector<std::string>{"空きメモリ不足"});
        EXPECT_EQ(PlanesPresent(doc), c.present);
        EXPECT_EQ(allocator.held.size(), static_cast<std::size_t>(c.failAt - 1));
        EXPECT_EQ(allocator.allocations, c.failAt);
        doc.FreePlanes();
        EXPECT_TRUE(allocator.held.empty());
    }
}

TEST_F(DocumentTest, NextAllocationFreesWhatAFailedOneLeft) {
    UseGeometry(3, 1);
    allocator.failAt = 3;
    EXPECT_EQ(doc.AllocatePlanes(), 0);
    EXPECT_EQ(allocator.held.size(), 2u);
    EXPECT_EQ(allocator.frees, 0);
    // failAt needs no reset: the failed attempt used requests 1 to 3, so this one makes 4 to 7 and
    // none of them matches.
    EXPECT_EQ(doc.AllocatePlanes(), -1);
    EXPECT_EQ(allocator.frees, 2);
    EXPECT_EQ(allocator.held.size(), 4u);
    EXPECT_EQ(allocator.sizes.back(), 9u);
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(DocumentTest, EmptyPlaneSizeStillAllocatesFourBlocks) {
    // Zero times seven gives a plane size of 0, yet new[] of zero bytes still returns a non-null
    // pointer, so an empty plane must not be taken for a failed one.
    UseGeometry(0, 7);
    EXPECT_EQ(doc.AllocatePlanes(), -1);
    EXPECT_EQ(PlanesPresent(doc), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DocumentTest, FreePlanesOnAnEmptyStoreOrTwiceDoesNothing) {
    doc.FreePlanes();
    UseGeometry(1, 1);
    ASSERT_EQ(doc.AllocatePlanes(), -1);
    doc.FreePlanes();
    doc.FreePlanes();
    EXPECT_EQ(PlanesPresent(doc), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(allocator.held.empty());
}

TEST(DocumentLifetime, ConstructionResetsAndDestructionFreesThePlanes) {
    RecordingHost host;
    TestPlaneAllocator allocator;
    // Stale values are planted first, so the zeros checked below can only come from the
    // constructor.
    g_imageLoaded = -1;
    UseGeometry(2, 2);
    {
        CTessiloDoc doc(host, allocator);
        EXPECT_EQ(g_imageLoaded, 0);
        EXPECT_EQ(g_geometry.planeSize, 0);
        EXPECT_EQ(g_geometry.bytesPerPixel, 0);
        EXPECT_EQ(g_pGrey, nullptr);
        EXPECT_EQ(doc.m_greyMode, 0);
        EXPECT_EQ(doc.m_binMode, 0);
        EXPECT_EQ(allocator.allocations, 0);
        UseGeometry(2, 2);
        ASSERT_EQ(doc.AllocatePlanes(), -1);
    }
    // The inner scope has run the destructor while the allocator is still alive to be asked.
    // Destruction frees the planes but leaves the geometry at 2 * 2 * 3 = 12 bytes.
    EXPECT_TRUE(allocator.held.empty());
    EXPECT_EQ(g_pGrey, nullptr);
    EXPECT_EQ(g_geometry.planeSize, 12);
}

TEST_F(DocumentTest, NewDocumentLeavesTheImageAlone) {
    Open("a.bmp", BottomUpBmp(DistinctPicture(2, 3)));
    Run(ID_MONO);
    const std::vector<std::uint8_t*> planes{doc.m_pOriginal, g_pGrey, doc.m_pBinary, doc.m_pWork};
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ((std::vector<std::uint8_t*>{doc.m_pOriginal, g_pGrey, doc.m_pBinary, doc.m_pWork}),
              planes);
    EXPECT_EQ(g_geometry.planeSize, 18);
    EXPECT_EQ(g_imageLoaded, -1);
    EXPECT_EQ(doc.m_greyMode, 1);
    EXPECT_TRUE(LeftSurface.Exists());
}

TEST_F(DocumentTest, FailedAllocationDuringALoadReturnsToTheStartUpState) {
    Open("previous.bmp", BottomUpBmp(DistinctPicture(4, 4)));
    Run(ID_HLS);
    Run(ID_BIN_BATCH);
    const std::int32_t redraws = host.updateAllViewsCount;
    host.messages.clear();
    // The first load has already moved the count, so the refusal is placed relative to it: the
    // third request from here, when two planes of the new image are held.
    allocator.failAt = allocator.allocations + 3;

    EXPECT_EQ(doc.LoadBmpFile(dir.Write("next.bmp", BottomUpBmp(DistinctPicture(6, 2)))), 0);

    EXPECT_EQ(host.messages, std::vector<std::string>{"空きメモリ不足"});
    EXPECT_EQ(PlanesPresent(doc), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(allocator.held.empty());
    EXPECT_EQ(g_geometry.width, 0);
    EXPECT_EQ(g_geometry.height, 0);
    EXPECT_EQ(g_geometry.rowStride, 0);
    EXPECT_EQ(g_geometry.planeSize, 0);
    EXPECT_EQ(g_imageLoaded, 0);
    EXPECT_EQ(host.popupsShown, (std::array<bool, 6>{true, false, false, false, true, false}));
    EXPECT_FALSE(LeftSurface.Exists());
    EXPECT_FALSE(RightSurface.Exists());
    EXPECT_EQ(g_surfaceGeometry.width, 0);
    EXPECT_EQ(g_surfaceGeometry.height, 0);
    EXPECT_GT(host.updateAllViewsCount, redraws);
    EXPECT_FALSE(Update(ID_GRAPH).m_enabled);
    EXPECT_EQ(Update(ID_HLS).m_check, 0);
    EXPECT_EQ(host.waitDepth, 0);
    // The caption no longer names a file whose image is gone.
    ASSERT_FALSE(host.titles.empty());
    EXPECT_EQ(host.titles.back(), "無題");

    const TestPlane picture = DistinctPicture(6, 2);
    // The count has passed failAt, so this load succeeds with the allocator untouched, and the
    // message count stays at 1.
    Open("again.bmp", BottomUpBmp(picture));
    EXPECT_TRUE(PlanesEqual(picture, doc.m_pOriginal));
    EXPECT_EQ(host.messages.size(), 1u);
}

}  // namespace
