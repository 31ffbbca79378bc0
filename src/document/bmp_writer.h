// Encodes a plane as an uncompressed 24-bit BMP file: the 14-byte file header
// ("BM", bfSize = 54 + data size, reserved 0, bfOffBits 54), a 40-byte
// information header (biSize 40, biWidth, biHeight = +height, biPlanes 1,
// biBitCount 24, biCompression 0, biSizeImage = data size, the last four
// fields 0), then the rows from the bottom of the picture to the top, each
// the plane's bytes followed by zero bytes up to a multiple of 4.
// An image of no area gives the 54-byte header alone.
#pragma once

#include <cstdint>
#include <vector>

// `plane` holds height rows of width * 3 bytes with no filler. The caller
// guarantees that the file fits 32-bit sizes (the loader only accepts such
// images).
std::vector<std::uint8_t> EncodeBmp24(const std::uint8_t* plane, std::int32_t width,
                                      std::int32_t height);
