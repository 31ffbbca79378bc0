/*
 * Builds 24-bit BMP files in memory, starting from the encoder's bottom-up output and patching
 * header fields or rows to get the variants the tests need. It also works out the plane a given
 * file should load as, and writes files into a directory that lasts as long as its object.
 */
#include "support/bmp_fixtures.h"

#include <cstdlib>

#include "document/bmp_writer.h"

namespace {

std::size_t FileRowBytes(std::int32_t width) {
    // Rounds up to a multiple of 4: width 5 gives 15 pixel bytes and a row of 16.
    return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
}

}  // namespace

Bytes BottomUpBmp(const TestPlane& picture) {
    return EncodeBmp24(picture.data(), picture.width, picture.height);
}

Bytes TopDownBmp(const TestPlane& picture) {
    Bytes file = BottomUpBmp(picture);
    const std::size_t rowBytes = FileRowBytes(picture.width);
    // A copy, because reversing the rows in place would overwrite some before they are read.
    Bytes rows(file.begin() + kPixelData, file.end());
    for (std::int32_t k = 0; k < picture.height; ++k) {
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>((picture.height - 1 - k) * rowBytes),
                    rowBytes,
                    file.begin() + static_cast<std::ptrdiff_t>(kPixelData + k * rowBytes));
    }
    PutU32(file, kBiHeight, static_cast<std::uint32_t>(-picture.height));
    return file;
}

Bytes HeaderOnlyBmp(std::int32_t width, std::int32_t height) {
    // Starts from an empty picture, so the sizes patched in promise rows that the file does not
    // hold.
    Bytes file = EncodeBmp24(nullptr, 0, 0);
    PutU32(file, kBiWidth, static_cast<std::uint32_t>(width));
    PutU32(file, kBiHeight, static_cast<std::uint32_t>(height));
    return file;
}

void PutU16(Bytes& file, std::size_t at, std::uint16_t value) {
    // Low byte first, as BMP stores it: 0x1234 becomes 34 12. `at` throws if the offset lies
    // outside the file.
    file.at(at) = static_cast<std::uint8_t>(value);
    file.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(Bytes& file, std::size_t at, std::uint32_t value) {
    PutU16(file, at, static_cast<std::uint16_t>(value));
    PutU16(file, at + 2, static_cast<std::uint16_t>(value >> 16));
}

Bytes WithInfoHeaderSize(Bytes file, std::uint32_t infoSize) {
    // `infoSize` must be at least 40, as the subtraction is unsigned. For 124 the extra is 84
    // bytes, and the pixels move from 54 to 138.
    const std::size_t extra = infoSize - 40;
    file.insert(file.begin() + kPixelData, extra, 0x5A);
    PutU32(file, kBiSize, infoSize);
    PutU32(file, kBfOffBits, static_cast<std::uint32_t>(kPixelData + extra));
    return file;
}

Bytes WithFiller(Bytes file, std::int32_t width, std::int32_t height, std::uint8_t value) {
    const std::size_t rowBytes = FileRowBytes(width);
    const std::size_t used = static_cast<std::size_t>(width) * 3;
    for (std::int32_t k = 0; k < height; ++k) {
        // Does nothing when the width is a multiple of 4, since such rows have no filler.
        for (std::size_t i = used; i < rowBytes; ++i)
            file.at(kPixelData + k * rowBytes + i) = value;
    }
    return file;
}

Bytes ExpectedFromFile(const Bytes& file, std::uint64_t offBits, std::int32_t width,
                       std::int32_t height) {
    const std::uint64_t fileRowBytes = FileRowBytes(width);
    Bytes plane;
    for (std::int32_t row = 0; row < height; ++row) {
        // The last row of the file is the top row of the plane, so a cut file loses its upper rows
        // first.
        const std::uint64_t start =
            offBits + static_cast<std::uint64_t>(height - 1 - row) * fileRowBytes;
        for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(width) * 3; ++i)
            plane.push_back(start + i < file.size() ? file[start + i] : 0);
    }
    return plane;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessilo-test-XXXXXX").string();
    // Replaces the X's in `pattern` itself, which is why the string is stored only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the process.
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::Write(const std::string& name, const Bytes& bytes) const {
    const std::string path = Path(name);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        ADD_FAILURE() << "cannot write " << path;
        return path;
    }
    // An empty file still exists, as `fopen` has already created it.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    return path;
}

std::string TempDir::Path(const std::string& name) const { return (m_path / name).string(); }

// Bytes run 7, 18, 29 and so on modulo 256, so swapped channels or shifted rows show up in a
// comparison.
TestPlane DistinctPicture(std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> bgr;
    for (std::int32_t i = 0; i < width * height * 3; ++i)
        bgr.push_back(static_cast<std::uint8_t>(7 + i * 11));
    return ColourPlane(width, height, bgr);
}
