// The two off-screen surfaces the panes show: LeftSurface holds the image as
// read from the file, RightSurface the result of the last operation. The
// document paints whole planes into them; a pane only shows its surface.
//
// A surface is g_surfaceGeometry.width x height pixels of 32 bits,
// 0xffRRGGBB (the layout of QImage::Format_RGB32), rows top to bottom with
// no filler, pixel (x, y) at index y * width + x.
#pragma once

#include <cstdint>

#include "framework/host.h"
#include "imaging/geometry.h"

struct SurfaceGeometry {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t rowStride = 0;    // of the planes painted in, in bytes
    std::int32_t pixelStride = 0;  // of the planes painted in, in bytes
};

// The size of both surfaces and the layout of the planes painted into them;
// written by RebuildLeftSurface, from g_geometry, and cleared by
// ReleaseAllSurfaces.
extern SurfaceGeometry g_surfaceGeometry;

class CSurface {
   public:
    CSurface() = default;
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;
    ~CSurface();

    bool Exists() const { return m_exists; }
    // g_surfaceGeometry.width * height pixels; null when absent or of no area.
    const std::uint32_t* Bits() const { return m_pBits; }
    std::uint32_t* Bits() { return m_pBits; }

   private:
    friend void RebuildLeftSurface(CSurfaceView* view);
    friend void RebuildRightSurface(CSurfaceView* view);
    friend void ReleaseSurface(CSurface& surface);

    // Releases the surface, then makes it afresh at the size of
    // g_surfaceGeometry and gives `view`, when not null, that scroll size.
    void Recreate(CSurfaceView* view);

    std::uint32_t* m_pBits = nullptr;
    bool m_exists = false;
};

extern CSurface LeftSurface;
extern CSurface RightSurface;

// Records g_geometry in g_surfaceGeometry and makes LeftSurface afresh at
// that size (content undefined until painted); gives `view`, when not null,
// that scroll size.
void RebuildLeftSurface(CSurfaceView* view);
// Makes RightSurface afresh at the size of g_surfaceGeometry, filled white.
// Call after RebuildLeftSurface.
void RebuildRightSurface(CSurfaceView* view);

// Writes every pixel of `plane` (laid out as g_surfaceGeometry says) into the
// surface: red = byte 2, green = byte 1, blue = byte 0. Nothing when the
// surface is absent.
void PaintLeftSurface(const std::uint8_t* plane);
void PaintRightSurface(const std::uint8_t* plane);
// PaintRightSurface(plane) and CopyPlane(plane, copy) under g_geometry, in one
// pass where the surface has the plane's geometry.
void PaintRightSurfaceCopying(const std::uint8_t* plane, std::uint8_t* copy);
// The right surface's pixels when it has the size of planes under `geometry`
// and their layout is the one it paints, so that an operation may paint its
// result there in the pass that writes it; null otherwise.
std::uint32_t* RightSurfaceBitsFor(const ImageGeometry& geometry);

// Frees the surface and marks it absent; nothing when already absent.
void ReleaseSurface(CSurface& surface);

// Releases both surfaces and sets g_surfaceGeometry to 0 x 0, as before the
// first load.
void ReleaseAllSurfaces();
