#include "document/surface.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "imaging/geometry.h"

SurfaceGeometry g_surfaceGeometry;
CSurface LeftSurface;
CSurface RightSurface;

namespace {

constexpr std::uint32_t kOpaque = 0xff000000u;
constexpr std::uint32_t kWhitePixel = 0xffffffffu;

std::size_t SurfaceArea() {
    return static_cast<std::size_t>(g_surfaceGeometry.width) *
           static_cast<std::size_t>(g_surfaceGeometry.height);
}

void PaintSurface(CSurface& surface, const std::uint8_t* plane) {
    std::uint32_t* out = surface.Bits();
    if (out == nullptr || plane == nullptr) return;
    const SurfaceGeometry& g = g_surfaceGeometry;
    for (std::int32_t y = 0; y < g.height; ++y) {
        const std::uint8_t* pixel = plane + static_cast<std::size_t>(y) * g.rowStride;
        for (std::int32_t x = 0; x < g.width; ++x, pixel += g.pixelStride) {
            *out++ = kOpaque | std::uint32_t{pixel[2]} << 16 | std::uint32_t{pixel[1]} << 8 |
                     std::uint32_t{pixel[0]};
        }
    }
}

}  // namespace

CSurface::~CSurface() { ReleaseSurface(*this); }

void CSurface::Recreate(CSurfaceView* view) {
    ReleaseSurface(*this);
    const std::size_t area = SurfaceArea();
    // A surface that cannot be had stays without pixels; it still counts as
    // existing, so the pane shows nothing of an older image.
    m_pBits = area == 0 ? nullptr : new (std::nothrow) std::uint32_t[area];
    if (view != nullptr) view->SetScrollSizes(g_surfaceGeometry.width, g_surfaceGeometry.height);
    m_exists = true;
}

void RebuildLeftSurface(CSurfaceView* view) {
    g_surfaceGeometry = SurfaceGeometry{g_geometry.width, g_geometry.height, g_geometry.rowStride,
                                        g_geometry.bytesPerPixel};
    LeftSurface.Recreate(view);
}

void RebuildRightSurface(CSurfaceView* view) {
    RightSurface.Recreate(view);
    if (RightSurface.m_pBits != nullptr)
        std::fill_n(RightSurface.m_pBits, SurfaceArea(), kWhitePixel);
}

void PaintLeftSurface(const std::uint8_t* plane) { PaintSurface(LeftSurface, plane); }

void PaintRightSurface(const std::uint8_t* plane) { PaintSurface(RightSurface, plane); }

void ReleaseSurface(CSurface& surface) {
    if (!surface.m_exists) return;
    delete[] surface.m_pBits;
    surface.m_pBits = nullptr;
    surface.m_exists = false;
}

void ReleaseAllSurfaces() {
    ReleaseSurface(LeftSurface);
    ReleaseSurface(RightSurface);
    g_surfaceGeometry = SurfaceGeometry{};
}
