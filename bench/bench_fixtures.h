// What the benchmarks share: the pictures of each size, made once per process
// (the grey plane by GreyMono, its median and local binarizations, the text
// page), the photo written as a BMP file into a private temporary directory,
// a document host that does nothing, and the counters every benchmark reports.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "framework/null_host.h"
#include "platform/row_sharing.h"
#include "table_reporter.h"

struct BenchImages {
    BenchSize size;
    std::vector<std::uint8_t> photo;   // colour
    std::vector<std::uint8_t> grey;    // GreyMono of the photo
    std::vector<std::uint8_t> median;  // BinarizeBatch of the grey plane
    std::vector<std::uint8_t> local;   // BinarizeLocal of the grey plane
    std::vector<std::uint8_t> text;    // two-level page of strokes
    std::string bmpPath;               // the photo as a 24-bit BMP file
};

// Built on first use and kept for the life of the process.
const BenchImages& ImagesFor(const BenchSize& size);

// Points g_geometry at a width x height image of three bytes a pixel.
void UseGeometry(const BenchSize& size);

// Bytes per second over one plane per iteration, and the checksum counter.
void ReportPlaneWork(benchmark::State& state, const BenchSize& size, std::uint32_t checksum);

// Mixes two checksums into one, for operations that leave two planes behind.
std::uint32_t CombineChecksums(std::uint32_t first, std::uint32_t second);

// Makes RegisterSized add, for each benchmark, a one-thread twin from now
// on: the same body with every pass kept on the calling thread, named with
// kOneThreadPrefix.
void TimeOnOneThreadToo();
bool TimingOnOneThreadToo();

// Registers `name/size` with the units and clock every benchmark here uses,
// and right after it its one-thread twin when those are asked for, so that
// the two run in the same minute.
template <class Body>
void RegisterSized(const std::string& name, const BenchSize& size, Body body) {
    benchmark::RegisterBenchmark(
        (name + "/" + size.label).c_str(),
        [size, body](benchmark::State& state) { body(state, ImagesFor(size)); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (!TimingOnOneThreadToo()) return;
    benchmark::RegisterBenchmark((kOneThreadPrefix + name + "/" + size.label).c_str(),
                                 [size, body](benchmark::State& state) {
                                     const BenchImages& images = ImagesFor(size);
                                     KeepPassesOnCallingThread(true);
                                     body(state, images);
                                     KeepPassesOnCallingThread(false);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// Writes `bytes` to `path`; false when it cannot.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A directory made for this process and removed with everything in it at exit.
const std::string& ScratchDirectory();
