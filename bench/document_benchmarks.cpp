// The document's steps as the window runs them: loading and showing a file,
// each processing command with its paints, and the surface paints alone.
#include <cstring>
#include <memory>

#include "bench_fixtures.h"
#include "bench_suites.h"
#include "document/surface.h"
#include "document/tessilo_doc.h"
#include "imaging/geometry.h"
#include "platform/large_block.h"

namespace {

std::uint32_t SurfaceChecksum(const CSurface& surface) {
    const std::size_t bytes = static_cast<std::size_t>(g_surfaceGeometry.width) *
                              static_cast<std::size_t>(g_surfaceGeometry.height) * 4;
    return surface.Bits() == nullptr
               ? 0
               : Checksum32(reinterpret_cast<const std::uint8_t*>(surface.Bits()), bytes);
}

void PaintSurface(benchmark::State& state, const BenchImages& images, bool left) {
    UseGeometry(images.size);
    RebuildLeftSurface(nullptr);
    RebuildRightSurface(nullptr);
    for (auto _ : state) {
        if (left) {
            PaintLeftSurface(images.photo.data());
        } else {
            PaintRightSurface(images.photo.data());
        }
        benchmark::ClobberMemory();
    }
    ReportPlaneWork(state, images.size, SurfaceChecksum(left ? LeftSurface : RightSurface));
    ReleaseSurface(LeftSurface);
    ReleaseSurface(RightSurface);
}

void LoadBmp(benchmark::State& state, const BenchImages& images) {
    CNullHost host;
    CTessiloDoc document(host);
    for (auto _ : state) benchmark::DoNotOptimize(document.LoadBmpFile(images.bmpPath));
    if (document.m_pOriginal == nullptr) {
        state.SkipWithError("the file did not load");
        return;
    }
    ReportPlaneWork(state, images.size, Checksum32(document.m_pOriginal, images.size.PlaneSize()));
}

void LoadAndShow(benchmark::State& state, const BenchImages& images) {
    CNullHost host;
    CTessiloDoc document(host);
    for (auto _ : state) {
        if (document.LoadBmpFile(images.bmpPath) == 1) document.ShowLoadedImage(images.bmpPath);
    }
    ReportPlaneWork(state, images.size, SurfaceChecksum(LeftSurface));
    ReleaseSurface(LeftSurface);
    ReleaseSurface(RightSurface);
}

// How far along the chain a command needs the document before it can run.
enum class Stage { Loaded, Grey, Binary };

struct CommandCase {
    const char* name;
    void (CTessiloDoc::*command)();
    Stage needs;
};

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
};

bool Prepare(CTessiloDoc& document, const std::string& path, Stage needs) {
    if (document.LoadBmpFile(path) != 1) return false;
    document.ShowLoadedImage(path);
    if (needs != Stage::Loaded) document.OnMono();
    if (needs == Stage::Binary) document.OnBinBatch();
    return true;
}

void RunCommand(benchmark::State& state, const BenchImages& images, const CommandCase& command) {
    CNullHost host;
    CTessiloDoc document(host);
    if (!Prepare(document, images.bmpPath, command.needs)) {
        state.SkipWithError("the file did not load");
        return;
    }
    // A shape command continues from its own last result; each run starts
    // again from the median binarization so every run does the same work.
    const std::vector<std::uint8_t> binary(document.m_pBinary,
                                           document.m_pBinary + images.size.PlaneSize());
    for (auto _ : state) {
        if (command.needs == Stage::Binary) {
            state.PauseTiming();
            std::memcpy(document.m_pBinary, binary.data(), binary.size());
            state.ResumeTiming();
        }
        (document.*command.command)();
        benchmark::ClobberMemory();
    }
    ReportPlaneWork(state, images.size, SurfaceChecksum(RightSurface));
    ReleaseSurface(LeftSurface);
    ReleaseSurface(RightSurface);
}

// The first grey conversion after a load writes planes nobody has touched
// yet. Each run opens the file in a new document after the blocks the last
// one freed are handed back, so the load takes fresh planes, as it does after
// an image of another size. Timed: the conversion alone, or the load and
// show before it.
void AfterFreshLoad(benchmark::State& state, const BenchImages& images, bool timeTheLoad) {
    CNullHost host;
    std::unique_ptr<CTessiloDoc> document;
    for (auto _ : state) {
        state.PauseTiming();
        document.reset();
        ReleaseKeptLargeBlocks();
        document = std::make_unique<CTessiloDoc>(host);
        if (timeTheLoad) state.ResumeTiming();
        const bool loaded = Prepare(*document, images.bmpPath, Stage::Loaded);
        if (!timeTheLoad) state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the file did not load");
            break;
        }
        if (!timeTheLoad) document->OnMono();
        benchmark::ClobberMemory();
    }
    ReportPlaneWork(state, images.size, SurfaceChecksum(timeTheLoad ? LeftSurface : RightSurface));
    document.reset();
    ReleaseSurface(LeftSurface);
    ReleaseSurface(RightSurface);
}

}  // namespace

void RegisterDocumentBenchmarks(const BenchSize& size) {
    RegisterSized("PaintLeftSurface", size, [](benchmark::State& state, const BenchImages& images) {
        PaintSurface(state, images, true);
    });
    RegisterSized("PaintRightSurface", size,
                  [](benchmark::State& state, const BenchImages& images) {
                      PaintSurface(state, images, false);
                  });
    RegisterSized("LoadBmpFile", size, LoadBmp);
    RegisterSized("Doc/LoadAndShow", size, LoadAndShow);
    for (const CommandCase& command : kCommands) {
        RegisterSized(command.name, size,
                      [&command](benchmark::State& state, const BenchImages& images) {
                          RunCommand(state, images, command);
                      });
    }
    RegisterSized("Doc/FreshLoadAndShow", size,
                  [](benchmark::State& state, const BenchImages& images) {
                      AfterFreshLoad(state, images, true);
                  });
    RegisterSized("Doc/FirstMonoAfterLoad", size,
                  [](benchmark::State& state, const BenchImages& images) {
                      AfterFreshLoad(state, images, false);
                  });
}
