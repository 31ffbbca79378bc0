// BMP fixtures written by the tests themselves: a well-formed file from a
// plane, the same picture stored top-down, and byte-level edits for the odd
// headers the loader must refuse or tolerate. Files go into a temporary
// directory that disappears with its TempDir.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/plane_text.h"

using Bytes = std::vector<std::uint8_t>;

// Offsets of the header fields the tests change.
inline constexpr std::size_t kBfType = 0;
inline constexpr std::size_t kBfOffBits = 10;
inline constexpr std::size_t kBiSize = 14;
inline constexpr std::size_t kBiWidth = 18;
inline constexpr std::size_t kBiHeight = 22;
inline constexpr std::size_t kBiBitCount = 28;
inline constexpr std::size_t kBiCompression = 30;
inline constexpr std::size_t kPixelData = 54;

// Rows bottom-up (positive height), as EncodeBmp24 writes them.
Bytes BottomUpBmp(const TestPlane& picture);
// The same rows top to bottom with a negative height.
Bytes TopDownBmp(const TestPlane& picture);
// Only the 54 header bytes, declaring width x height at 24 bits.
Bytes HeaderOnlyBmp(std::int32_t width, std::int32_t height);

void PutU16(Bytes& file, std::size_t at, std::uint16_t value);
void PutU32(Bytes& file, std::size_t at, std::uint32_t value);
// Grows the information header to `infoSize` bytes (filled with 0x5A, so a
// loader that reads them as pixels shows it) and moves bfOffBits past it.
Bytes WithInfoHeaderSize(Bytes file, std::uint32_t infoSize);
// Sets every filler byte of every row to `value`.
Bytes WithFiller(Bytes file, std::int32_t width, std::int32_t height, std::uint8_t value);
// The original plane a loader must make of a bottom-up `file` whose pixels
// start at `offBits`: bytes at and past the end of the file read as 0, and
// offsets are unsigned and exact.
Bytes ExpectedFromFile(const Bytes& file, std::uint64_t offBits, std::int32_t width,
                       std::int32_t height);

class TempDir {
   public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    // Writes `bytes` to `name` inside the directory; returns the full path.
    std::string Write(const std::string& name, const Bytes& bytes) const;
    std::string Path(const std::string& name) const;

   private:
    std::filesystem::path m_path;
};

// A picture whose every byte differs from its neighbours', so a misplaced
// row, column or channel shows.
TestPlane DistinctPicture(std::int32_t width, std::int32_t height);
