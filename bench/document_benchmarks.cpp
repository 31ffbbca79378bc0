// The document's steps as the window runs them: loading and showing a file,
// each processing command with its paints, and the surface paints alone.
#include <memory>

#include "bench_fixtures.h"
#include "bench_suites.h"
#include "document/surface.h"
#include "document/tessilo_doc.h"
#include "document_commands.h"
#include "platform/large_block.h"

namespace {

void PaintSurface(benchmark::State& state, const BenchImages& images, bool left) {
    PaintRun run(images, left);
    TimeRuns(state, run);
    ReportPlaneWork(state, images.size, run.Checksum());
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
    ReleaseSurfaces();
}

void RunCommand(benchmark::State& state, const BenchImages& images, const CommandCase& command) {
    const std::unique_ptr<CommandRun> run = CommandRun::Open(images, command);
    if (!run) {
        state.SkipWithError("the file did not load");
        return;
    }
    TimeRuns(state, *run);
    ReportPlaneWork(state, images.size, run->Checksum());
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
    ReleaseSurfaces();
}

}  // namespace

void RegisterDocumentBenchmarks(const BenchSize& size) {
    for (const bool left : {true, false}) {
        RegisterSized(PaintRun::NameOf(left), size,
                      [left](benchmark::State& state, const BenchImages& images) {
                          PaintSurface(state, images, left);
                      });
    }
    RegisterSized("LoadBmpFile", size, LoadBmp);
    RegisterSized("Doc/LoadAndShow", size, LoadAndShow);
    for (const CommandCase& command : DocumentCommands()) {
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
