#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <climits>

#include "document/bmp_geometry.h"
#include "document/regular_file.h"
#include "document/surface.h"
#include "document/tessilo_doc.h"
#include "framework/command_ids.h"
#include "imaging/geometry.h"
#include "platform/large_block.h"
#include "platform/row_sharing.h"

namespace {

std::uint32_t LittleEndian(const std::uint8_t* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

BitmapFileHeader DecodeFileHeader(const std::uint8_t* bytes) {
    BitmapFileHeader header;
    header.bfType[0] = bytes[0];
    header.bfType[1] = bytes[1];
    header.bfSize = LittleEndian(bytes + 2, 4);
    header.bfReserved1 = static_cast<std::uint16_t>(LittleEndian(bytes + 6, 2));
    header.bfReserved2 = static_cast<std::uint16_t>(LittleEndian(bytes + 8, 2));
    header.bfOffBits = LittleEndian(bytes + 10, 4);
    return header;
}

BitmapInfoHeader DecodeInfoHeader(const std::uint8_t* bytes) {
    BitmapInfoHeader header;
    header.biSize = LittleEndian(bytes, 4);
    header.biWidth = static_cast<std::int32_t>(LittleEndian(bytes + 4, 4));
    header.biHeight = static_cast<std::int32_t>(LittleEndian(bytes + 8, 4));
    header.biPlanes = static_cast<std::uint16_t>(LittleEndian(bytes + 12, 2));
    header.biBitCount = static_cast<std::uint16_t>(LittleEndian(bytes + 14, 2));
    header.biCompression = LittleEndian(bytes + 16, 4);
    header.biSizeImage = LittleEndian(bytes + 20, 4);
    header.biXPelsPerMeter = static_cast<std::int32_t>(LittleEndian(bytes + 24, 4));
    header.biYPelsPerMeter = static_cast<std::int32_t>(LittleEndian(bytes + 28, 4));
    header.biClrUsed = LittleEndian(bytes + 32, 4);
    header.biClrImportant = LittleEndian(bytes + 36, 4);
    return header;
}

// Reads file rows firstRow..endRow-1 straight into the plane, in the order
// they are stored so that each read is one sequential stretch of the file;
// rows are stored bottom-up when the height is positive. A row's filler bytes
// land in scratch.
void ReadPixelRows(const CRegularFile& file, std::uint32_t offBits, const BmpGeometry& geometry,
                   bool bottomUp, std::uint8_t* plane, std::int32_t firstRow, std::int32_t endRow) {
    const auto rowBytes = static_cast<std::size_t>(geometry.rowStride);
    const auto fillerBytes = static_cast<std::size_t>(geometry.fileRowBytes) - rowBytes;
    std::uint8_t filler[4];
    std::array<iovec, IOV_MAX> parts;
    const std::int32_t rowsPerRead = fillerBytes == 0 ? IOV_MAX : (IOV_MAX + 1) / 2;
    const std::int32_t rows = geometry.height;
    for (std::int32_t start = firstRow; start < endRow;) {
        const std::int32_t end = start + std::min(rowsPerRead, endRow - start);
        int count = 0;
        for (std::int32_t fileRow = start; fileRow < end; ++fileRow) {
            if (fileRow != start && fillerBytes != 0) parts[count++] = iovec{filler, fillerBytes};
            const std::int32_t row = bottomUp ? rows - 1 - fileRow : fileRow;
            parts[count++] = iovec{plane + static_cast<std::size_t>(row) * rowBytes, rowBytes};
        }
        file.ReadScatteredZeroFilled(FileRowOffset(offBits, start, geometry.fileRowBytes),
                                     parts.data(), count);
        start = end;
    }
}

// Rows of the file a piece of the read takes: about half a megabyte, so
// that both threads copy from the system's cache of the file at once and the
// one that finishes first waits little for the other; more where the pieces
// would be too many to share.
std::int32_t RowsPerPiece(const BmpGeometry& geometry) {
    constexpr std::size_t kPieceBytes = std::size_t{1} << 19;
    const auto rowBytes = std::max(static_cast<std::size_t>(geometry.fileRowBytes), std::size_t{1});
    const auto rows = static_cast<std::size_t>(geometry.height);
    return static_cast<std::int32_t>(
        std::max({kPieceBytes / rowBytes, std::size_t{1}, rows / (kMostPieces - 1) + 1}));
}

}  // namespace

std::int32_t CTessiloDoc::LoadBmpFile(const std::string& path) {
    CRegularFile file;
    if (!file.Open(path)) return 0;
    const auto refuse = [this](const char* message) {
        m_host.MessageBox(message);
        return 0;
    };

    if (file.Length() < kFileHeaderSize) return refuse("BMP File Header異常 1");
    std::uint8_t fileHeader[kFileHeaderSize];
    if (file.ReadAt(0, fileHeader, kFileHeaderSize) < kFileHeaderSize)
        return refuse("BMP File Header異常 2");
    m_fileHeader = DecodeFileHeader(fileHeader);
    if (m_fileHeader.bfType[0] != 0x42) return refuse("BMP File Header異常 3");
    if (m_fileHeader.bfType[1] != 0x4D) return refuse("BMP File Header異常 4");
    m_offBits = static_cast<std::int32_t>(m_fileHeader.bfOffBits);

    if (file.Length() - kFileHeaderSize < kInfoHeaderSize) return refuse("BMP Inf. Header異常 1");
    std::uint8_t infoHeader[kInfoHeaderSize];
    if (file.ReadAt(kFileHeaderSize, infoHeader, kInfoHeaderSize) < kInfoHeaderSize)
        return refuse("BMP Inf. Header異常 2");
    m_infoHeader = DecodeInfoHeader(infoHeader);
    if (m_infoHeader.biBitCount != 24) return refuse("BMP Inf. Header biBitCount 異常");

    // Refused before any plane is freed, so the image shown before stays.
    const std::optional<BmpGeometry> geometry =
        ComputeBmpGeometry(m_infoHeader.biWidth, m_infoHeader.biHeight);
    if (!geometry) return refuse("BMP Inf. Header画像サイズ異常");

    m_width = geometry->width;
    m_fileRowBytes = geometry->fileRowBytes;
    m_fileHeight = m_infoHeader.biHeight;
    m_height = geometry->height;
    g_geometry = ImageGeometry{geometry->width, geometry->height, 3, geometry->rowStride,
                               geometry->planeSize};
    if (AllocatePlanes() != -1) {
        ReturnToStartUpState();
        return 0;
    }

    m_host.BeginWaitCursor();
    // The first grey conversion writes the grey plane: its pages are backed
    // while the rows are read, so that command runs as fast as the next one.
    // An image of width 0 has nothing to read, however many rows it claims.
    const std::int32_t rows = geometry->rowStride == 0 ? 0 : geometry->height;
    const std::int32_t pieceRows = RowsPerPiece(*geometry);
    BackPagesDuring(g_pGrey, static_cast<std::size_t>(geometry->planeSize),
                    (rows + pieceRows - 1) / pieceRows, [&](std::int32_t piece) {
                        const std::int32_t first = piece * pieceRows;
                        ReadPixelRows(file, m_fileHeader.bfOffBits, *geometry, m_fileHeight > 0,
                                      m_pOriginal, first, std::min(first + pieceRows, rows));
                    });

    g_imageLoaded = -1;
    m_greyMode = GREY_NONE;
    m_binMode = BIN_NONE;
    m_host.EndWaitCursor();
    return 1;
}

void CTessiloDoc::ReturnToStartUpState() {
    FreePlanes();
    g_geometry = ImageGeometry{};
    g_imageLoaded = 0;
    m_greyMode = GREY_NONE;
    m_binMode = BIN_NONE;
    for (std::int32_t popup : {POPUP_GREY, POPUP_BINARIZE, POPUP_PROCESS})
        m_host.EnableMenuPopup(popup, false);
    m_host.DrawMenuBar();
    ReleaseAllSurfaces();
    // With no image left to show, the memory goes back to the system instead
    // of waiting for an image of the same size.
    ReleaseKeptLargeBlocks();
    // The caption names no file whose image is gone.
    m_host.SetTitle(kUntitledTitle);
    m_host.UpdateAllViews();
}
