// The two headers at the start of a BMP file, as the loader keeps them.
// All numbers in the file are little-endian; the loader decodes each field
// from its bytes, so these structs never alias the file's layout.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kFileHeaderSize = 14;
inline constexpr std::int32_t kInfoHeaderSize = 40;

struct BitmapFileHeader {      // 14 bytes in the file
    std::uint8_t bfType[2]{};  // "BM"
    std::uint32_t bfSize = 0;
    std::uint16_t bfReserved1 = 0;
    std::uint16_t bfReserved2 = 0;
    std::uint32_t bfOffBits = 0;  // where the pixel rows begin
};

struct BitmapInfoHeader {  // the first 40 bytes of the information header
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // > 0: rows stored bottom-up; < 0: top-down
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};
