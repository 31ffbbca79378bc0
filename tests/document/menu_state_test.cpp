/*
 * Drives the document through command sequences and checks that menus, panes and planes agree
 * after each one. A load makes grey conversion available, a grey plane makes binarization
 * available, and a binary plane makes the shape commands available; going back a stage withdraws
 * the later ones. Commands go through the command map, as do the queries for an item's check mark
 * and enabled state. Shape commands write m_pWork and leave the same result in m_pBinary, which is
 * how the next one continues from it.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "document/document_fixture.h"
#include "framework/command_ids.h"
#include "imaging/binarize.h"
#include "imaging/geometry.h"
#include "imaging/shape.h"
#include "imaging/thinning.h"

namespace {

// A pseudo command in a sequence: open another file.
constexpr std::int32_t kLoadAnother = -1;

// What the right pane must show at the end of a sequence. Binary and Work name the plane the pane
// is compared with.
enum class Shows { Nothing, White, Grey, Binary, Work };

// One sequence, run from a new document, and the state expected after its last command; states in
// between are not checked.
struct MenuCase {
    const char* name;
    bool loaded;
    std::vector<std::int32_t> commands;
    // These are entries 1 to 3 of the host's popups, stored here from index 0.
    std::array<bool, 3> popups;  // 1 "モノクロ(&M)", 2 "2値化(&B)", 3 "加工(&P)"
    std::int32_t greyChecked;    // the checked item, 0 for none
    std::int32_t binChecked;
    bool graphEnabled;
    Shows right;
};

const std::int32_t kGreyItems[] = {ID_MONO, ID_MONO2, ID_HLS, ID_HLS2};
const std::int32_t kBinItems[] = {ID_BIN_BATCH, ID_BIN_LOCAL, ID_BIN_HYSTERESIS};
// None of these is ever expected to carry a check mark: they are steps that can be repeated, not a
// choice of one method.
const std::int32_t kShapeItems[] = {ID_THIN, ID_THIN2, ID_SHRINK, ID_EXPAND, ID_DENOISE};

// A new grey conversion drops the binarization mark and hides the processing popup again, because
// the old binary plane no longer belongs to the new grey one. A shape command keeps both marks. A
// second load resets everything to the state after a first load.
const MenuCase kMenuCases[] = {
    {"start-up", false, {}, {false, false, false}, 0, 0, false, Shows::Nothing},
    {"after a load", true, {}, {true, false, false}, 0, 0, false, Shows::White},
    {"Mono", true, {ID_MONO}, {true, true, false}, ID_MONO, 0, true, Shows::Grey},
    {"Mono2", true, {ID_MONO2}, {true, true, false}, ID_MONO2, 0, true, Shows::Grey},
    {"HLS", true, {ID_HLS}, {true, true, false}, ID_HLS, 0, true, Shows::Grey},
    {"HLS2", true, {ID_HLS2}, {true, true, false}, ID_HLS2, 0, true, Shows::Grey},
    {"HLS then batch",
     true,
     {ID_HLS, ID_BIN_BATCH},
     {true, true, true},
     ID_HLS,
     ID_BIN_BATCH,
     true,
     Shows::Binary},
    {"HLS then local",
     true,
     {ID_HLS, ID_BIN_LOCAL},
     {true, true, true},
     ID_HLS,
     ID_BIN_LOCAL,
     true,
     Shows::Binary},
    {"HLS then hysteresis",
     true,
     {ID_HLS, ID_BIN_HYSTERESIS},
     {true, true, true},
     ID_HLS,
     ID_BIN_HYSTERESIS,
     true,
     Shows::Binary},
    {"binarized, then Mono grays processing and clears the binarization mark",
     true,
     {ID_HLS, ID_BIN_BATCH, ID_MONO},
     {true, true, false},
     ID_MONO,
     0,
     true,
     Shows::Grey},
    {"thin",
     true,
     {ID_HLS, ID_BIN_BATCH, ID_THIN},
     {true, true, true},
     ID_HLS,
     ID_BIN_BATCH,
     true,
     Shows::Work},
    {"every shape command in a row",
     true,
     {ID_MONO, ID_BIN_LOCAL, ID_THIN, ID_THIN2, ID_SHRINK, ID_EXPAND, ID_DENOISE},
     {true, true, true},
     ID_MONO,
     ID_BIN_LOCAL,
     true,
     Shows::Work},
    {"binarization after shape commands",
     true,
     {ID_HLS, ID_BIN_BATCH, ID_SHRINK, ID_BIN_LOCAL},
     {true, true, true},
     ID_HLS,
     ID_BIN_LOCAL,
     true,
     Shows::Binary},
    {"the same method again",
     true,
     {ID_HLS2, ID_HLS2, ID_BIN_HYSTERESIS, ID_BIN_HYSTERESIS},
     {true, true, true},
     ID_HLS2,
     ID_BIN_HYSTERESIS,
     true,
     Shows::Binary},
    {"grey after shape commands",
     true,
     {ID_MONO, ID_BIN_BATCH, ID_EXPAND, ID_HLS2},
     {true, true, false},
     ID_HLS2,
     0,
     true,
     Shows::Grey},
    {"the histogram changes nothing",
     true,
     {ID_MONO2, ID_GRAPH},
     {true, true, false},
     ID_MONO2,
     0,
     true,
     Shows::Grey},
    {"loading another file after processing",
     true,
     {ID_HLS, ID_BIN_BATCH, ID_THIN, kLoadAnother},
     {true, false, false},
     0,
     0,
     false,
     Shows::White},
};

// Reads the current geometry and planes, so it must be called after the whole sequence has run.
// Its result shows that the pane matches the plane, not that the plane is right.
std::vector<std::uint32_t> Expected(Shows shows, const CTessiloDoc& doc) {
    const std::int32_t w = g_geometry.width;
    const std::int32_t h = g_geometry.height;
    switch (shows) {
        case Shows::Nothing:
            return {};
        case Shows::White:
            return std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), 0xffffffff);
        case Shows::Grey:
            return SurfacePixels(g_pGrey, w, h);
        case Shows::Binary:
            return SurfacePixels(doc.m_pBinary, w, h);
        case Shows::Work:
            return SurfacePixels(doc.m_pWork, w, h);
    }
    return {};
}

TEST_F(DocumentTest, MenuStatesFollowTheProcessingChain) {
    const TestPlane first = DistinctPicture(6, 5);
    const TestPlane second = DistinctPicture(4, 7);
    for (const MenuCase& c : kMenuCases) {
        SCOPED_TRACE(c.name);
        ReleaseAllSurfaces();
        // The host is assigned in place and starts with no recorded calls. That also drops the
        // active view, which is why it is set again before the document is built.
        host = RecordingHost{};
        host.activeView = &view;
        CTessiloDoc fresh(host, allocator);
        if (c.loaded) {
            const std::string path = dir.Write("first.bmp", BottomUpBmp(first));
            ASSERT_EQ(fresh.LoadBmpFile(path), 1);
            // Loading only fills the planes; this second step updates the panes, title and popups,
            // and runs only after LoadBmpFile has returned 1.
            fresh.ShowLoadedImage(path);
        }
        for (std::int32_t id : c.commands) {
            if (id == kLoadAnother) {
                const std::string path = dir.Write("second.bmp", BottomUpBmp(second));
                ASSERT_EQ(fresh.LoadBmpFile(path), 1);
                fresh.ShowLoadedImage(path);
                continue;
            }
            // A command that the map does not hold fails the case here instead of being skipped
            // unnoticed.
            ASSERT_TRUE(RouteCommand(fresh, CTessiloDoc::CommandMap(), id));
        }

        EXPECT_EQ(
            (std::array<bool, 3>{host.popupsShown[1], host.popupsShown[2], host.popupsShown[3]}),
            c.popups);
        EXPECT_FALSE(host.popupsShown[POPUP_RESERVE]);
        // The item starts disabled, so finding it enabled proves that the routing did it. The
        // shape commands have no update handler in the map, so for them RouteUpdate itself has to
        // enable the item.
        const auto update = [&fresh](std::int32_t id) {
            CCmdUI ui(id);
            ui.Enable(false);
            EXPECT_TRUE(RouteUpdate(fresh, CTessiloDoc::CommandMap(), ui));
            return ui;
        };
        for (std::int32_t id : kGreyItems) {
            EXPECT_EQ(update(id).m_check, id == c.greyChecked ? 1 : 0) << id;
            // Grey, binarize and shape items are enabled in every case, even at start-up with no
            // picture. What keeps them out of reach is the hidden popup, so a new item placed
            // outside these popups needs its own check.
            EXPECT_TRUE(update(id).m_enabled) << id;
        }
        for (std::int32_t id : kBinItems) {
            EXPECT_EQ(update(id).m_check, id == c.binChecked ? 1 : 0) << id;
            EXPECT_TRUE(update(id).m_enabled) << id;
        }
        for (std::int32_t id : kShapeItems) {
            EXPECT_EQ(update(id).m_check, 0) << id;
            EXPECT_TRUE(update(id).m_enabled) << id;
        }
        // The histogram item is the exception: it sits in the grey popup's stage but needs a grey
        // plane, so it is disabled after a load and enabled from the first conversion on.
        EXPECT_EQ(update(ID_GRAPH).m_enabled, c.graphEnabled);
        EXPECT_EQ(update(ID_GRAPH).m_check, 0);

        EXPECT_EQ(RightSurface.Exists(), c.right != Shows::Nothing);
        EXPECT_EQ(SurfaceContent(RightSurface), Expected(c.right, fresh));
        // After a shape command the two planes must be equal. If the result stayed only in
        // m_pWork, the next shape command would start again from the binarization.
        if (c.right == Shows::Work) {
            EXPECT_EQ(PlaneBytes(fresh.m_pWork), PlaneBytes(fresh.m_pBinary));
        }
        if (c.loaded) {
            // Only the last command is looked at, so a sequence that loads another file must do so
            // at its end; otherwise the wrong picture would be expected on the left.
            const TestPlane& shown =
                c.commands.empty() || c.commands.back() != kLoadAnother ? first : second;
            EXPECT_EQ(SurfaceContent(LeftSurface),
                      SurfacePixels(shown.data(), shown.width, shown.height));
        }
        EXPECT_EQ(host.waitDepth, 0);
        // Depth 0 alone could also come from one end too many, so wait ends without a matching
        // begin are counted separately.
        EXPECT_EQ(host.unmatchedWaitEnds, 0);
        EXPECT_TRUE(host.messages.empty());
    }
}

// A block thick enough that thinning takes more than one sweep, on more
// white than black so that the median threshold keeps it.
TestPlane Block() {
    // 46 of the 130 pixels are set, fewer than half, so the middle of the sorted levels falls
    // among the white ones.
    return PlaneFromText({
        ".............",
        ".............",
        "..#######....",
        "..#######....",
        "..#########..",
        "..#########..",
        "..#######....",
        "..#######....",
        ".............",
        ".............",
    });
}

using Operation = std::int32_t (*)(std::uint8_t*, std::uint8_t*);

// Computes the expected plane by calling the imaging function directly. The source is a copy
// because the operation gets a writable pointer. The 0x77 fill makes bytes the operation never
// writes stand out. No dimensions are passed, so the matching picture must already be open.
std::vector<std::uint8_t> Apply(std::vector<std::uint8_t> binary, Operation operation) {
    std::vector<std::uint8_t> result(binary.size(), 0x77);
    operation(binary.data(), result.data());
    return result;
}

TEST_F(DocumentTest, ShapeCommandsContinueFromTheLastResult) {
    const Operation shrink = [](std::uint8_t* s, std::uint8_t* d) { return Shrink(s, d); };
    const Operation expand = [](std::uint8_t* s, std::uint8_t* d) { return Expand(s, d); };
    const struct {
        const char* name;
        std::int32_t firstId;
        Operation first;
        std::int32_t secondId;
        Operation second;
    } cases[] = {
        {"thin twice", ID_THIN, Thin, ID_THIN, Thin},
        {"expand the shrunk image", ID_SHRINK, shrink, ID_EXPAND, expand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open("block.bmp", BottomUpBmp(Block()));
        Run(ID_HLS);
        Run(ID_BIN_BATCH);
        const std::vector<std::uint8_t> binarized = PlaneBytes(doc.m_pBinary);
        // The chain is only meaningful if binarizing gives back the drawn block exactly.
        ASSERT_EQ(binarized, Block().bytes);
        const std::vector<std::uint8_t> once = Apply(binarized, c.first);
        const std::vector<std::uint8_t> twice = Apply(once, c.second);
        // If both sides were equal, a command that wrongly restarted from the binarized plane
        // would pass too. For "thin twice" the right side is the same as one thinning, so the
        // block must need more than one.
        ASSERT_NE(twice, Apply(binarized, c.second)) << "the fixture cannot tell the chain apart";

        Run(c.firstId);
        EXPECT_EQ(PlaneBytes(doc.m_pWork), once);
        Run(c.secondId);
        EXPECT_EQ(PlaneBytes(doc.m_pWork), twice);
        // The result is also in the binary plane, which is the source of the following command.
        EXPECT_EQ(PlaneBytes(doc.m_pBinary), twice);
        EXPECT_EQ(SurfaceContent(RightSurface), SurfacePixels(twice.data(), 13, 10));

        // A binarization starts again from the grey plane.
        Run(ID_BIN_BATCH);
        EXPECT_EQ(PlaneBytes(doc.m_pBinary), binarized);
    }
}

TEST_F(DocumentTest, GraphRunsTheHistogramDialog) {
    Open("a.bmp", BottomUpBmp(DistinctPicture(3, 3)));
    Run(ID_HLS);
    // Loading and converting may already have caused redraws, so only the difference after the
    // graph command counts.
    const std::int32_t redraws = host.updateAllViewsCount;
    Run(ID_GRAPH);
    EXPECT_EQ(host.histogramRuns, 1);
    EXPECT_EQ(host.updateAllViewsCount, redraws);
}

// The order of the entries is part of the contract here. Open and the five shape commands have no
// update handler; an added command must go into the first list, and into the second as well if it
// has one.
TEST(CommandMap, HoldsTheOpenCommandThenTheProcessingCommandsInMenuOrder) {
    std::vector<std::int32_t> ids;
    std::vector<std::int32_t> withUpdate;
    for (const auto& entry : CTessiloDoc::CommandMap()) {
        ids.push_back(entry.id);
        if (entry.onUpdate != nullptr) withUpdate.push_back(entry.id);
    }
    EXPECT_EQ(ids,
              (std::vector<std::int32_t>{ID_FILE_OPEN, ID_MONO, ID_MONO2, ID_HLS, ID_HLS2, ID_GRAPH,
                                         ID_BIN_BATCH, ID_BIN_LOCAL, ID_BIN_HYSTERESIS, ID_THIN,
                                         ID_THIN2, ID_SHRINK, ID_EXPAND, ID_DENOISE}));
    EXPECT_EQ(withUpdate,
              (std::vector<std::int32_t>{ID_MONO, ID_MONO2, ID_HLS, ID_HLS2, ID_GRAPH, ID_BIN_BATCH,
                                         ID_BIN_LOCAL, ID_BIN_HYSTERESIS}));
}

}  // namespace
