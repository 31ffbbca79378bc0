/*
 * Builds the seeds in memory: a picture painted by formula goes through EncodeBmp24, and malformed
 * variants come from overwriting header fields of such a valid file or cutting it short. The
 * helpers take or make a file of their own and return it, so one picture serves many seeds
 * unchanged. They rely on a 14-byte file header and a 40-byte information header, which put the
 * first stored row at byte 54.
 */
#include "seed_files.h"

#include <algorithm>
#include <limits>

#include "document/bmp_writer.h"

namespace {

// Byte offsets from the start of the file; those inside the information header include the 14
// bytes before it, so the width, 4 bytes into that header, is at 18.
constexpr std::size_t kWidthAt = 18;
constexpr std::size_t kHeightAt = 22;
constexpr std::size_t kBitCountAt = 28;
constexpr std::size_t kCompressionAt = 30;
constexpr std::size_t kOffBitsAt = 10;
constexpr std::size_t kInfoSizeAt = 14;

// Stores the low byte first, as BMP fields are: 30000 (0x7530) becomes 30 75 00 00. The file must
// already reach at + 4 bytes, since nothing is grown here.
void Put32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Smooth gradients crossed by dark strokes, so that every grey method,
// threshold and shape operation has something to decide.
std::vector<std::uint8_t> Picture(std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> plane;
    for (std::int32_t row = 0; row < height; ++row) {
        for (std::int32_t column = 0; column < width; ++column) {
            // Diagonals three pixels wide in every seven, plus one column in nine. In row 0,
            // column 3 is background (3 % 7 is 3) with shade 132, while column 4 is a stroke
            // through the second test, with shade 20.
            const bool stroke = (row + column) % 7 < 3 || column % 9 == 4;
            // The cast wraps modulo 256, so wide pictures also get sharp jumps: in row 0, column
            // 33 has shade 252 and column 34 has 0.
            const auto shade = static_cast<std::uint8_t>(stroke ? 20 + row : 120 + 4 * column);
            plane.push_back(shade);
            plane.push_back(static_cast<std::uint8_t>(shade + 3 * row));
            plane.push_back(static_cast<std::uint8_t>(255 - shade));
        }
    }
    return plane;
}

std::vector<std::uint8_t> Bmp(std::int32_t width, std::int32_t height) {
    return EncodeBmp24(Picture(width, height).data(), width, height);
}

// The same picture stored top-down: rows reversed, height negative.
std::vector<std::uint8_t> TopDownBmp(std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> file = Bmp(width, height);
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, stored as 16. Whole
    // padded rows are moved, so the filler travels with its row.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> flipped = file;
    for (std::int32_t row = 0; row < height; ++row) {
        const std::size_t from = 54 + static_cast<std::size_t>(row) * rowBytes;
        const std::size_t to = 54 + static_cast<std::size_t>(height - 1 - row) * rowBytes;
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(from), rowBytes,
                    flipped.begin() + static_cast<std::ptrdiff_t>(to));
    }
    // The conversion keeps the two's complement bits, so a height of 3 is stored as 0xfffffffd,
    // which reads back as -3.
    Put32(flipped, kHeightAt, static_cast<std::uint32_t>(-height));
    return flipped;
}

// A longer information header: the pixel data moves back, bfOffBits follows.
std::vector<std::uint8_t> WithInfoHeaderSize(std::uint32_t size) {
    std::vector<std::uint8_t> file = Bmp(6, 4);
    // The size must be at least 40, or the unsigned subtraction wraps. For 108, 68 zero bytes go
    // in after the first 40 and the pixels then start at 122.
    file.insert(file.begin() + 54, size - 40, std::uint8_t{0});
    Put32(file, kInfoSizeAt, size);
    Put32(file, kOffBitsAt, 14 + size);
    return file;
}

std::vector<std::uint8_t> With32(std::vector<std::uint8_t> file, std::size_t at,
                                 std::uint32_t value) {
    Put32(file, at, value);
    return file;
}

// Sizes here must not exceed the file's, because resize would pad with zeros instead. The 16 x 12
// picture has 54 + 12 * 48 = 630 bytes; keeping 154 leaves two full rows and 4 bytes of the third.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> file, std::size_t size) {
    file.resize(size);
    return file;
}

}  // namespace

std::vector<SeedFile> MakeSeedFiles() {
    const std::vector<std::uint8_t> picture = Bmp(16, 12);
    std::vector<std::uint8_t> bitCount8 = picture;
    // The bit count is a 16-bit field whose high byte is already zero for 24, so changing the low
    // byte is enough.
    bitCount8[kBitCountAt] = 8;
    std::vector<std::uint8_t> bitCount32 = picture;
    bitCount32[kBitCountAt] = 32;
    std::vector<std::uint8_t> swappedMagic = picture;
    swappedMagic[0] = 'M';
    swappedMagic[1] = 'B';
    const std::string text = "This is not a picture.\n";

    return {
        {"picture_16x12.bmp", picture},
        {"top_down_5x3.bmp", TopDownBmp(5, 3)},
        {"width_1.bmp", Bmp(1, 7)},
        {"width_4.bmp", Bmp(4, 4)},
        {"strokes_40x30.bmp", Bmp(40, 30)},
        // Wide enough for the binary plane's black bits to be kept: rows of
        // a word and a part with filler, of two whole words, of three and a part.
        {"wide_70x9.bmp", Bmp(70, 9)},
        {"wide_128x20.bmp", Bmp(128, 20)},
        {"wide_200x12.bmp", Bmp(200, 12)},
        {"info_header_108.bmp", WithInfoHeaderSize(108)},
        {"info_header_124.bmp", WithInfoHeaderSize(124)},
        {"compression_1.bmp", With32(picture, kCompressionAt, 1)},
        {"empty_width_0.bmp", With32(Bmp(0, 0), kHeightAt, 5)},
        {"empty_height_0.bmp", With32(Bmp(0, 0), kWidthAt, 5)},
        {"bit_count_8.bmp", bitCount8},
        {"bit_count_32.bmp", bitCount32},
        {"length_13.bmp", Cut(picture, 13)},
        {"bm_length_53.bmp", Cut(picture, 53)},
        {"magic_swapped.bmp", swappedMagic},
        {"rows_cut_short.bmp", Cut(picture, 54 + 100)},
        {"offbits_0.bmp", With32(picture, kOffBitsAt, 0)},
        {"offbits_in_headers.bmp", With32(picture, kOffBitsAt, 20)},
        {"offbits_past_end.bmp", With32(picture, kOffBitsAt, 0xfffffff0u)},
        {"negative_width.bmp", With32(picture, kWidthAt, static_cast<std::uint32_t>(-16))},
        {"height_int32_min.bmp",
         With32(picture, kHeightAt,
                static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::min()))},
        {"plane_too_large.bmp", With32(With32(picture, kWidthAt, 30000), kHeightAt, 30000)},
        {"text_file.bmp", std::vector<std::uint8_t>(text.begin(), text.end())},
    };
}
