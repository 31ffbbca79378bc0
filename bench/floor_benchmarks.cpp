// The floors: what moving the bytes of one plane costs with nothing computed.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_fixtures.h"
#include "bench_suites.h"
#include "platform/row_sharing.h"

namespace {

void Memcpy(benchmark::State& state, const BenchImages& images) {
    const std::size_t size = images.size.PlaneSize();
    std::vector<std::uint8_t> destination(size);
    for (auto _ : state) {
        std::memcpy(destination.data(), images.photo.data(), size);
        benchmark::ClobberMemory();
    }
    ReportPlaneWork(state, images.size, Checksum32(destination.data(), size));
}

// The same copy with its rows shared between two threads as the row passes
// share theirs, through the same split: the floor of a pass on two cores.
void Memcpy2(benchmark::State& state, const BenchImages& images) {
    const std::size_t size = images.size.PlaneSize();
    const std::size_t rowBytes = static_cast<std::size_t>(images.size.width) * 3;
    std::vector<std::uint8_t> destination(size);
    for (auto _ : state) {
        ForRowPieces(images.size.width, images.size.height,
                     [&](std::int32_t, std::int32_t firstRow, std::int32_t endRow) {
                         const std::size_t offset = static_cast<std::size_t>(firstRow) * rowBytes;
                         std::memcpy(destination.data() + offset, images.photo.data() + offset,
                                     static_cast<std::size_t>(endRow - firstRow) * rowBytes);
                     });
        benchmark::ClobberMemory();
    }
    ReportPlaneWork(state, images.size, Checksum32(destination.data(), size));
}

// The same copy into memory just taken from the heap: every page is touched
// for the first time inside the timed region.
void MemcpyFresh(benchmark::State& state, const BenchImages& images) {
    const std::size_t size = images.size.PlaneSize();
    std::uint32_t checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<std::uint8_t[]> destination(new std::uint8_t[size]);
        state.ResumeTiming();
        std::memcpy(destination.get(), images.photo.data(), size);
        benchmark::ClobberMemory();
        state.PauseTiming();
        checksum = Checksum32(destination.get(), size);
        destination.reset();
        state.ResumeTiming();
    }
    ReportPlaneWork(state, images.size, checksum);
}

void Fread(benchmark::State& state, const BenchImages& images) {
    std::FILE* probe = std::fopen(images.bmpPath.c_str(), "rb");
    if (probe == nullptr) {
        state.SkipWithError("the BMP file cannot be opened");
        return;
    }
    std::fseek(probe, 0, SEEK_END);
    const auto length = static_cast<std::size_t>(std::ftell(probe));
    std::fclose(probe);
    std::vector<std::uint8_t> buffer(length);
    for (auto _ : state) {
        std::FILE* file = std::fopen(images.bmpPath.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, length, file));
        std::fclose(file);
    }
    ReportPlaneWork(state, images.size, Checksum32(buffer.data(), buffer.size()));
}

}  // namespace

void RegisterFloorBenchmarks(const BenchSize& size) {
    RegisterSized("Floor/Memcpy", size, Memcpy);
    RegisterSized("Floor/Memcpy2", size, Memcpy2);
    RegisterSized("Floor/MemcpyFresh", size, MemcpyFresh);
    RegisterSized("Floor/Fread", size, Fread);
}
