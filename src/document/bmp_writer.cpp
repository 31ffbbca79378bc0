/*
 * Builds the whole file in one zero-filled buffer sized up front, writes header fields at their
 * fixed offsets and then copies the rows in reverse order. The header fields not written here and
 * the filler after each row rely on that zero fill.
 */
#include "document/bmp_writer.h"

#include <cstring>

#include "document/bmp_headers.h"

namespace {

// Shifting puts the lowest byte first whatever the machine's byte order: 54 in 4 bytes becomes 54,
// 0, 0, 0.
void PutLittleEndian(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp24(const std::uint8_t* plane, std::int32_t width,
                                      std::int32_t height) {
    const bool empty = width <= 0 || height <= 0;
    const std::size_t rowBytes = empty ? 0 : static_cast<std::size_t>(width) * 3;
    // A width of 5 has 15 bytes a row and takes 16 in the file, so a 5 by 2 image has 32 bytes of
    // data.
    const std::size_t fileRowBytes = (rowBytes + 3) / 4 * 4;
    const std::size_t dataSize = empty ? 0 : fileRowBytes * static_cast<std::size_t>(height);
    const std::size_t headersSize = kFileHeaderSize + kInfoHeaderSize;

    std::vector<std::uint8_t> file(headersSize + dataSize, 0);
    std::uint8_t* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    PutLittleEndian(h + 2, static_cast<std::uint32_t>(headersSize + dataSize), 4);
    PutLittleEndian(h + 10, static_cast<std::uint32_t>(headersSize), 4);
    PutLittleEndian(h + 14, kInfoHeaderSize, 4);
    PutLittleEndian(h + 18, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(h + 22, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(h + 26, 1, 2);
    PutLittleEndian(h + 28, 24, 2);
    PutLittleEndian(h + 34, static_cast<std::uint32_t>(dataSize), 4);

    // Rows are stored bottom-up because the height is written positive.
    std::uint8_t* out = h + headersSize;
    for (std::int32_t row = height - 1; !empty && row >= 0; --row) {
        std::memcpy(out, plane + static_cast<std::size_t>(row) * rowBytes, rowBytes);
        // Steps by the padded length although only rowBytes were copied, which leaves the filler
        // zero.
        out += fileRowBytes;
    }
    return file;
}
