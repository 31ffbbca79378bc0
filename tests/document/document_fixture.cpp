/*
 * Drives a document through its open command and command map, and turns planes and surfaces into
 * vectors that tests can compare.
 */
#include "document/document_fixture.h"

#include "imaging/geometry.h"

DocumentTest::DocumentTest() {
    // Surfaces are shared by the whole process, so what an earlier test left must go first.
    ReleaseAllSurfaces();
    host.activeView = &view;
}

std::string DocumentTest::Open(const std::string& name, const Bytes& bytes) {
    const std::string path = dir.Write(name, bytes);
    // The answer must be queued before the command runs and asks for a file.
    host.openDialogAnswers.push_back(path);
    doc.OnFileOpen();
    EXPECT_EQ(host.titles.empty() ? "" : host.titles.back(), path) << name << " did not load";
    return path;
}

void DocumentTest::Run(std::int32_t id) {
    EXPECT_TRUE(RouteCommand(doc, CTessiloDoc::CommandMap(), id)) << "no handler for " << id;
}

CCmdUI DocumentTest::Update(std::int32_t id) {
    CCmdUI ui(id);
    // Starting disabled means an enabled result has to come from the update handler.
    ui.Enable(false);
    EXPECT_TRUE(RouteUpdate(doc, CTessiloDoc::CommandMap(), ui)) << "no entry for " << id;
    return ui;
}

std::vector<std::uint32_t> SurfacePixels(const std::uint8_t* plane, std::int32_t width,
                                         std::int32_t height) {
    std::vector<std::uint32_t> pixels;
    for (std::int32_t i = 0; i < width * height; ++i) {
        const std::uint8_t* p = plane + i * 3;
        // Planes hold blue, green, red: bytes 10, 20, 31 become 0xff1f140a.
        pixels.push_back(0xff000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
    }
    return pixels;
}

std::vector<std::uint32_t> SurfaceContent(const CSurface& surface) {
    // A surface without pixels compares as empty, whatever the shared geometry says.
    if (surface.Bits() == nullptr) return {};
    const auto area = static_cast<std::size_t>(g_surfaceGeometry.width) *
                      static_cast<std::size_t>(g_surfaceGeometry.height);
    return {surface.Bits(), surface.Bits() + area};
}

std::vector<std::uint8_t> PlaneBytes(const std::uint8_t* plane) {
    if (plane == nullptr) return {};
    return {plane, plane + g_geometry.planeSize};
}
