#include <array>

#include "document/modes.h"
#include "document/surface.h"
#include "document/tessilo_doc.h"
#include "framework/command_ids.h"
#include "imaging/binarize.h"
#include "imaging/geometry.h"
#include "imaging/grey.h"
#include "imaging/shape.h"
#include "imaging/thinning.h"

namespace {

// Runs `run` from `input` into `result` under g_geometry and shows the result
// in the right pane: painted in the pass that writes it where the surface has
// the plane's geometry, else after it. An operation that refuses paints
// nothing, and the pane shows the plane as it was left.
template <class Operation, class Input>
void RunShowingOnRight(Operation run, Input* input, std::uint8_t* result) {
    std::uint32_t* painted = RightSurfaceBitsFor(g_geometry);
    if (run(g_geometry, input, result, painted) == 0 || painted == nullptr) {
        PaintRightSurface(result);
    }
}

}  // namespace

// The mode is recorded before the operation runs, and the handlers look at
// no result: an operation that refuses leaves its plane as it was, and the
// panes and menus change all the same. Only the right pane is painted: the
// left one shows the original, painted when the image was shown, and no
// command changes the original.
template <class Operation>
void CTessiloDoc::RunGreyCommand(std::int32_t mode, Operation run) {
    m_host.BeginWaitCursor();
    m_greyMode = mode;
    m_greyLevels.filled = false;
    RunShowingOnRight(run, m_pOriginal, g_pGrey);
    ShowGreyResult();
    m_host.EndWaitCursor();
    m_host.UpdateAllViews();
}

// Without room for the grey plane's levels, a binarization reads the grey
// plane alone, and without room for the black bits the shape commands read
// the binary plane; the next binarization asks for the room again.
void CTessiloDoc::RunBinaryCommand(std::int32_t mode, planes::Binarization method) {
    m_host.BeginWaitCursor();
    m_binMode = mode;
    if (g_pGrey != nullptr) {
        if (m_greyLevels.levels == nullptr) {
            m_greyLevels.levels = m_allocator.Allocate(static_cast<std::size_t>(g_geometry.width) *
                                                       static_cast<std::size_t>(g_geometry.height));
        }
        for (std::uint64_t** block : {&m_blackBits.words, &m_blackBits.spare}) {
            if (*block == nullptr) *block = AllocateBits();
        }
    }
    RunShowingOnRight(
        [&](const ImageGeometry& geometry, const std::uint8_t* grey, std::uint8_t* binary,
            std::uint32_t* painted) {
            return planes::Binarize(method, geometry, grey, binary, painted, &m_greyLevels,
                                    &m_blackBits);
        },
        g_pGrey, m_pBinary);
    ShowBinaryResult();
    m_host.EndWaitCursor();
    m_host.UpdateAllViews();
}

// The thinnings leave their result in the binary plane as well, so that the
// next shape command continues from it; they paint it as they write it where
// the surface has the plane's geometry, else it is painted after them. Both
// leave the result's black bits for the shape commands.
void CTessiloDoc::RunThinning(bool untilStable) {
    m_host.BeginWaitCursor();
    RunShowingOnRight(
        [&](const ImageGeometry& geometry, std::uint8_t* first, std::uint8_t* second,
            std::uint32_t* painted) {
            return untilStable
                       ? planes::ThinToStable(geometry, first, second, painted, &m_blackBits)
                       : planes::ThinIntoBoth(geometry, first, second, painted, &m_blackBits);
        },
        m_pBinary, m_pWork);
    m_host.UpdateAllViews();
    m_host.EndWaitCursor();
}

// Shrink, expand and noise removal write, copy back and paint their result
// in one pass where the surface has the plane's geometry.
void CTessiloDoc::RunNeighbourCommand(NeighbourOperation operation) {
    m_host.BeginWaitCursor();
    std::uint32_t* painted = RightSurfaceBitsFor(g_geometry);
    if (planes::ShapeShowing(operation, g_geometry, m_pBinary, m_pWork, painted, &m_blackBits) ==
            0 ||
        painted == nullptr) {
        PaintRightSurfaceCopying(m_pWork, m_pBinary);
    }
    m_host.UpdateAllViews();
    m_host.EndWaitCursor();
}

void CTessiloDoc::ShowGreyResult() {
    // A new grey image invalidates any binarization: it must run again before
    // a shape command.
    m_host.EnableMenuPopup(POPUP_BINARIZE, true);
    m_host.EnableMenuPopup(POPUP_PROCESS, false);
    m_host.DrawMenuBar();
    m_binMode = BIN_NONE;
}

void CTessiloDoc::ShowBinaryResult() {
    m_host.EnableMenuPopup(POPUP_PROCESS, true);
    m_host.DrawMenuBar();
}

void CTessiloDoc::OnMono() { RunGreyCommand(GREY_MONO, planes::GreyMono); }
// The original does not change until the next image, so the stretched
// methods measure their span once for it.
void CTessiloDoc::OnMono2() {
    RunGreyCommand(GREY_MONO2, [this](const ImageGeometry& geometry, const std::uint8_t* source,
                                      std::uint8_t* grey, std::uint32_t* painted) {
        return planes::GreyMono2KeepingSpan(geometry, source, grey, painted, &m_mono2Span);
    });
}
void CTessiloDoc::OnHls() { RunGreyCommand(GREY_HLS, planes::GreyHls); }
void CTessiloDoc::OnHls2() {
    RunGreyCommand(GREY_HLS2, [this](const ImageGeometry& geometry, const std::uint8_t* source,
                                     std::uint8_t* grey, std::uint32_t* painted) {
        return planes::GreyHls2KeepingSpan(geometry, source, grey, painted, &m_hls2Span);
    });
}

void CTessiloDoc::OnGraph() { m_host.RunHistogramDialog(); }

void CTessiloDoc::OnBinBatch() { RunBinaryCommand(BIN_BATCH, planes::Binarization::kBatch); }
void CTessiloDoc::OnBinLocal() { RunBinaryCommand(BIN_LOCAL, planes::Binarization::kLocal); }
void CTessiloDoc::OnBinHysteresis() {
    RunBinaryCommand(BIN_HYSTERESIS, planes::Binarization::kHysteresis);
}

void CTessiloDoc::OnThin() { RunThinning(false); }
void CTessiloDoc::OnThin2() { RunThinning(true); }
void CTessiloDoc::OnShrink() { RunNeighbourCommand(NeighbourOperation::Shrink); }
void CTessiloDoc::OnExpand() { RunNeighbourCommand(NeighbourOperation::Expand); }
void CTessiloDoc::OnDenoise() { RunNeighbourCommand(NeighbourOperation::RemoveNoise); }

void CTessiloDoc::OnUpdateMono(CCmdUI& ui) { ui.SetCheck(m_greyMode == GREY_MONO ? 1 : 0); }
void CTessiloDoc::OnUpdateMono2(CCmdUI& ui) { ui.SetCheck(m_greyMode == GREY_MONO2 ? 1 : 0); }
void CTessiloDoc::OnUpdateHls(CCmdUI& ui) { ui.SetCheck(m_greyMode == GREY_HLS ? 1 : 0); }
void CTessiloDoc::OnUpdateHls2(CCmdUI& ui) { ui.SetCheck(m_greyMode == GREY_HLS2 ? 1 : 0); }
void CTessiloDoc::OnUpdateGraph(CCmdUI& ui) { ui.Enable(m_greyMode != GREY_NONE); }
void CTessiloDoc::OnUpdateBinBatch(CCmdUI& ui) { ui.SetCheck(m_binMode == BIN_BATCH ? 1 : 0); }
void CTessiloDoc::OnUpdateBinLocal(CCmdUI& ui) { ui.SetCheck(m_binMode == BIN_LOCAL ? 1 : 0); }
void CTessiloDoc::OnUpdateBinHysteresis(CCmdUI& ui) {
    ui.SetCheck(m_binMode == BIN_HYSTERESIS ? 1 : 0);
}

std::span<const CCommandEntry<CTessiloDoc>> CTessiloDoc::CommandMap() {
    using D = CTessiloDoc;
    static constexpr std::array<CCommandEntry<D>, 14> kMap{{
        {ID_FILE_OPEN, &D::OnFileOpen, nullptr},
        {ID_MONO, &D::OnMono, &D::OnUpdateMono},
        {ID_MONO2, &D::OnMono2, &D::OnUpdateMono2},
        {ID_HLS, &D::OnHls, &D::OnUpdateHls},
        {ID_HLS2, &D::OnHls2, &D::OnUpdateHls2},
        {ID_GRAPH, &D::OnGraph, &D::OnUpdateGraph},
        {ID_BIN_BATCH, &D::OnBinBatch, &D::OnUpdateBinBatch},
        {ID_BIN_LOCAL, &D::OnBinLocal, &D::OnUpdateBinLocal},
        {ID_BIN_HYSTERESIS, &D::OnBinHysteresis, &D::OnUpdateBinHysteresis},
        {ID_THIN, &D::OnThin, nullptr},
        {ID_THIN2, &D::OnThin2, nullptr},
        {ID_SHRINK, &D::OnShrink, nullptr},
        {ID_EXPAND, &D::OnExpand, nullptr},
        {ID_DENOISE, &D::OnDenoise, nullptr},
    }};
    return kMap;
}
