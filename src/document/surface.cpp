/*
 * Keeps the pixels of the two panes' surfaces and paints whole planes into them. Both share
 * g_surfaceGeometry, which RebuildLeftSurface copies from g_geometry, so the left surface has to
 * be rebuilt before the right one. Painting follows that recorded layout, not the current
 * g_geometry, and does nothing while a surface has no pixels.
 */
#include "document/surface.h"

#include <cstddef>
#include <limits>

#include "imaging/geometry.h"
#include "imaging/plane_paint.h"
#include "imaging/plane_utils.h"
#include "platform/large_block.h"

SurfaceGeometry g_surfaceGeometry;
CSurface LeftSurface;
CSurface RightSurface;

namespace {

// Each factor is widened before multiplying: 50000 x 50000 is 2,500,000,000, too much for a 32-bit
// signed product.
std::size_t SurfaceArea() {
    return static_cast<std::size_t>(g_surfaceGeometry.width) *
           static_cast<std::size_t>(g_surfaceGeometry.height);
}

ImageGeometry PaintedGeometry() {
    const SurfaceGeometry& g = g_surfaceGeometry;
    return ImageGeometry{g.width, g.height, g.pixelStride, g.rowStride, 0};
}

void PaintSurface(CSurface& surface, const std::uint8_t* plane) {
    if (surface.Bits() == nullptr || plane == nullptr) return;
    PaintPlane(plane, PaintedGeometry(), surface.Bits());
}

}  // namespace

CSurface::~CSurface() { ReleaseSurface(*this); }

void CSurface::Recreate(CSurfaceView* view) {
    ReleaseSurface(*this);
    const std::size_t area = SurfaceArea();
    // A surface that cannot be had stays without pixels; it still counts as
    // existing, so the pane shows nothing of an older image.
    const bool fits = area <= std::numeric_limits<std::size_t>::max() / sizeof(std::uint32_t);
    m_pBits =
        area == 0 || !fits
            ? nullptr
            : reinterpret_cast<std::uint32_t*>(AllocateLargeBlock(area * sizeof(std::uint32_t)));
    if (view != nullptr) view->SetScrollSizes(g_surfaceGeometry.width, g_surfaceGeometry.height);
    m_exists = true;
}

void RebuildLeftSurface(CSurfaceView* view) {
    // Set before Recreate, which takes its size from here. SurfaceGeometry lists the row stride
    // before the pixel stride, the reverse of the order in PaintedGeometry; swapping them would
    // compile unnoticed.
    g_surfaceGeometry = SurfaceGeometry{g_geometry.width, g_geometry.height, g_geometry.rowStride,
                                        g_geometry.bytesPerPixel};
    LeftSurface.Recreate(view);
}

void RebuildRightSurface(CSurfaceView* view) {
    RightSurface.Recreate(view);
    // A new block is uninitialised, so without this the pane would show stray memory until the
    // first result is painted.
    if (RightSurface.m_pBits != nullptr) PaintWhite(PaintedGeometry(), RightSurface.m_pBits);
}

void PaintLeftSurface(const std::uint8_t* plane) { PaintSurface(LeftSurface, plane); }

void PaintRightSurface(const std::uint8_t* plane) { PaintSurface(RightSurface, plane); }

std::uint32_t* RightSurfaceBitsFor(const ImageGeometry& geometry) {
    const ImageGeometry painted = PaintedGeometry();
    const bool sameGeometry =
        painted.width == geometry.width && painted.height == geometry.height &&
        painted.bytesPerPixel == geometry.bytesPerPixel && painted.rowStride == geometry.rowStride;
    // Still null for a matching geometry when the surface has no pixels, so callers need only the
    // one test.
    return sameGeometry ? RightSurface.Bits() : nullptr;
}

void PaintRightSurfaceCopying(const std::uint8_t* plane, std::uint8_t* copy) {
    const ImageGeometry& g = g_geometry;
    std::uint32_t* painted = RightSurfaceBitsFor(g);
    // Without a shared layout the work takes two passes: the copy follows g_geometry, the paint
    // the layout recorded for the surfaces.
    if (painted == nullptr || plane == nullptr || copy == nullptr) {
        CopyPlane(plane, copy, g.width, g.height, g.bytesPerPixel, g.rowStride);
        PaintRightSurface(plane);
        return;
    }
    PaintPlaneCopying(plane, g, painted, copy);
}

void ReleaseSurface(CSurface& surface) {
    // Existence is tested rather than the pointer, because a surface of no area or with a failed
    // allocation exists with null pixels and must still be marked absent.
    if (!surface.m_exists) return;
    FreeLargeBlock(surface.m_pBits);
    surface.m_pBits = nullptr;
    surface.m_exists = false;
}

void ReleaseAllSurfaces() {
    ReleaseSurface(LeftSurface);
    ReleaseSurface(RightSurface);
    g_surfaceGeometry = SurfaceGeometry{};
}
