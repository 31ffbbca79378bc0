// Deterministic pictures for the benchmarks, made in memory from fixed seeds
// so every run and every machine measures the same bytes. Planes are laid out
// as the document's (three bytes a pixel, rows top to bottom, no filler).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct BenchSize {
    std::string label;  // "1MP", "12MP", "48MP"
    std::int32_t width;
    std::int32_t height;

    std::size_t PlaneSize() const { return static_cast<std::size_t>(width) * height * 3; }
};

// 1 and 12 megapixels always; 48 more when TESSILO_BENCH_LARGE is set and not "0".
// The small width is odd so that BMP rows carry filler bytes.
std::vector<BenchSize> BenchSizes();

// The size of that label among all three, or null.
const BenchSize* BenchSizeNamed(std::string_view label);

// A photograph-like colour plane: smooth gradients and blobs of a few sizes,
// a fine texture and per-pixel noise, the channels correlated but distinct.
std::vector<std::uint8_t> MakePhoto(std::int32_t width, std::int32_t height);

// A two-level plane that looks like a scanned page: white paper with rows of
// glyphs drawn as black strokes 3 to 15 pixels wide.
std::vector<std::uint8_t> MakeText(std::int32_t width, std::int32_t height);

// A 32-bit hash of the bytes, so it fits a double exactly as a counter.
std::uint32_t Checksum32(const std::uint8_t* bytes, std::size_t size);
