// A document wired to a recording host, a recording pane and a test
// allocator, over a fresh temporary directory, with the process-wide surfaces
// back in their start-up state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/surface.h"
#include "document/tessilo_doc.h"
#include "document/test_allocator.h"
#include "support/bmp_fixtures.h"
#include "support/plane_text.h"
#include "support/recording_host.h"

class DocumentTest : public ::testing::Test {
   protected:
    DocumentTest();

    // Loads and shows `bytes` as `name`, as the open command does; checks it loads.
    std::string Open(const std::string& name, const Bytes& bytes);
    // Routes `id` through the document's command map, as the window does.
    void Run(std::int32_t id);
    // The item's state after routing its update through the command map.
    CCmdUI Update(std::int32_t id);

    RecordingHost host;
    RecordingView view;
    TestPlaneAllocator allocator;
    TempDir dir;
    CTessiloDoc doc{host, allocator};
};

// The surface pixels (0xffRRGGBB) a plane of the given size paints to.
std::vector<std::uint32_t> SurfacePixels(const std::uint8_t* plane, std::int32_t width,
                                         std::int32_t height);
std::vector<std::uint32_t> SurfaceContent(const CSurface& surface);
// The plane's bytes under g_geometry.
std::vector<std::uint8_t> PlaneBytes(const std::uint8_t* plane);
