/*
 * Lists the document commands to time and brings a document to the stage each one needs.
 * CommandRun::Open prepares a document through Prepare, Run calls the command through its member
 * pointer, and Restore puts back the input where the command's stage calls for it. PaintRun paints
 * the photo into one pane without a document. Both kinds of run use the process-wide surfaces,
 * which their destructors release.
 */
#include "document_commands.h"

#include "imaging/geometry.h"

namespace {

// A command may appear under several stages. The Fresh ones repeat the conversion or load before
// each run, so the command cannot profit from what an earlier run left in the document.
const CommandCase kCommands[] = {
    {"Doc/OnMono", &CTessiloDoc::OnMono, Stage::Loaded},
    {"Doc/OnMono2", &CTessiloDoc::OnMono2, Stage::Loaded},
    {"Doc/OnHls", &CTessiloDoc::OnHls, Stage::Loaded},
    {"Doc/OnHls2", &CTessiloDoc::OnHls2, Stage::Loaded},
    {"Doc/OnBinBatch", &CTessiloDoc::OnBinBatch, Stage::Grey},
    {"Doc/OnBinLocal", &CTessiloDoc::OnBinLocal, Stage::Grey},
    {"Doc/OnBinHysteresis", &CTessiloDoc::OnBinHysteresis, Stage::Grey},
    {"Doc/OnThin", &CTessiloDoc::OnThin, Stage::Binary},
    {"Doc/OnThin2", &CTessiloDoc::OnThin2, Stage::Binary},
    {"Doc/OnShrink", &CTessiloDoc::OnShrink, Stage::Binary},
    {"Doc/OnExpand", &CTessiloDoc::OnExpand, Stage::Binary},
    {"Doc/OnDenoise", &CTessiloDoc::OnDenoise, Stage::Binary},
    {"Doc/FirstBinBatchAfterMono", &CTessiloDoc::OnBinBatch, Stage::FreshGrey},
    {"Doc/FirstBinLocalAfterMono", &CTessiloDoc::OnBinLocal, Stage::FreshGrey},
    {"Doc/FirstBinHysteresisAfterMono", &CTessiloDoc::OnBinHysteresis, Stage::FreshGrey},
    {"Doc/ShrinkAfterThin", &CTessiloDoc::OnShrink, Stage::Thinned},
    {"Doc/FirstMono2OfImage", &CTessiloDoc::OnMono2, Stage::FreshLoad},
    {"Doc/FirstHls2OfImage", &CTessiloDoc::OnHls2, Stage::FreshLoad},
};

}  // namespace

// The span views a static array, so references to its entries, as kept by CommandRun and the
// registered benchmarks, stay valid.
std::span<const CommandCase> DocumentCommands() { return kCommands; }

bool Prepare(CTessiloDoc& document, const std::string& path, Stage needs) {
    if (document.LoadBmpFile(path) != 1) return false;
    document.ShowLoadedImage(path);
    if (needs == Stage::Loaded || needs == Stage::FreshLoad) return true;
    // Grey and FreshGrey stop after this step; the binary stages build on its result.
    document.OnMono();
    if (needs == Stage::Binary || needs == Stage::Thinned) document.OnBinBatch();
    if (needs == Stage::Thinned) document.OnThin();
    return true;
}

std::uint32_t SurfaceChecksum(const CSurface& surface) {
    // Four bytes a pixel, with the size taken from the current g_surfaceGeometry, so the checksum
    // must be read before another image changes it.
    const std::size_t bytes = static_cast<std::size_t>(g_surfaceGeometry.width) *
                              static_cast<std::size_t>(g_surfaceGeometry.height) * 4;
    return surface.Bits() == nullptr
               ? 0
               : Checksum32(reinterpret_cast<const std::uint8_t*>(surface.Bits()), bytes);
}

void ReleaseSurfaces() {
    ReleaseSurface(LeftSurface);
    ReleaseSurface(RightSurface);
}

std::unique_ptr<CommandRun> CommandRun::Open(const BenchImages& images,
                                             const CommandCase& command) {
    // The constructor is private, which rules out make_unique. When Prepare fails, destroying the
    // run also releases the surfaces.
    std::unique_ptr<CommandRun> run(new CommandRun(command, images.bmpPath));
    if (!Prepare(run->m_document, images.bmpPath, command.needs)) return nullptr;
    return run;
}

// Command and path are kept by reference and must outlive the run.
CommandRun::CommandRun(const CommandCase& command, const std::string& path)
    : m_command(command), m_path(path), m_document(m_host) {}

CommandRun::~CommandRun() { ReleaseSurfaces(); }

// The binarization runs again rather than its plane being copied back, so
// that the document keeps the black bits of the plane, as after a user's
// binarization (or thinning).
void CommandRun::Restore() {
    if (m_command.needs == Stage::FreshLoad) {
        Prepare(m_document, m_path, Stage::Loaded);
        return;
    }
    if (m_command.needs == Stage::FreshGrey) {
        m_document.OnMono();
        return;
    }
    // Binary and Thinned end up here, as ChangesInput is false for Loaded and Grey. Binarizing
    // again replaces the plane that the command altered.
    m_document.OnBinBatch();
    if (m_command.needs == Stage::Thinned) m_document.OnThin();
}

void CommandRun::Run() { (m_document.*m_command.command)(); }

std::uint32_t CommandRun::Checksum() const { return SurfaceChecksum(RightSurface); }

PaintRun::PaintRun(const BenchImages& images, bool left) : m_images(images), m_left(left) {
    // Needed even for cached images, since g_geometry may still describe the size used last.
    UseGeometry(images.size);
    RebuildLeftSurface(nullptr);
    RebuildRightSurface(nullptr);
}

PaintRun::~PaintRun() { ReleaseSurfaces(); }

void PaintRun::Run() {
    if (m_left) {
        PaintLeftSurface(m_images.photo.data());
    } else {
        PaintRightSurface(m_images.photo.data());
    }
}

std::uint32_t PaintRun::Checksum() const {
    return SurfaceChecksum(m_left ? LeftSurface : RightSurface);
}
