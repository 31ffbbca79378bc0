/*
 * Checks LoadBmpFile against BMP files built byte by byte: well-formed ones, ones with unusual
 * headers, ones cut short and ones it must refuse. The tests write a file into the fixture's
 * temporary directory, load it, and compare planes and geometry globals with the source picture,
 * or with ExpectedFromFile where the file lacks bytes. A load either returns 1 and replaces the
 * planes, or returns 0 and leaves document, globals and panes as they were. The refusal table also
 * pins the order of the header checks, because a file with two faults must report the one checked
 * first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/document_fixture.h"
#include "framework/command_ids.h"
#include "imaging/geometry.h"

namespace {

using MakeFile = std::string (*)(const TempDir&);

// The base for most refusal cases: 54 header bytes, then two stored rows of 9 pixel bytes and 3
// filler bytes, 78 bytes in all.
Bytes Picture3x2() { return BottomUpBmp(DistinctPicture(3, 2)); }

// Takes the file by value, as the helpers below do, so one built file can be altered per case. A
// size above the current one would pad with zeros instead of cutting.
Bytes Cut(Bytes file, std::size_t size) {
    file.resize(size);
    return file;
}

Bytes WithU16(Bytes file, std::size_t at, std::uint16_t value) {
    PutU16(file, at, value);
    return file;
}

Bytes WithU32(Bytes file, std::size_t at, std::uint32_t value) {
    PutU32(file, at, value);
    return file;
}

// Needs at least two bytes, since at() throws beyond the end. The table therefore changes the type
// first and cuts the file afterwards.
Bytes WithType(Bytes file, char first, char second) {
    file.at(0) = static_cast<std::uint8_t>(first);
    file.at(1) = static_cast<std::uint8_t>(second);
    return file;
}

// One file the loader must refuse. The maker is a plain function pointer, so the table's lambdas
// capture nothing and get the directory as an argument; the file is created only when its case
// runs.
struct Refusal {
    const char* name;
    MakeFile make;
    const char* message;  // empty: none
};

// The doubly wrong entries fix the order of checks: 14 bytes of file header, first type byte
// (message 3), second type byte (message 4), the complete info header, bit count, then size. So 53
// bytes starting BX report the type and not the short info header. The size limits are exact:
// width 715827883 makes a row of 2147483649 bytes, two above 2^31-1, while 715827882 gives
// 2147483646, which fits until padding to a multiple of 4 makes it 2147483648. With 1000 by 715828
// the rows fit, but the plane needs 2147484000 bytes.
const Refusal kRefusals[] = {
    {"13 bytes", [](const TempDir& d) { return d.Write("a.bmp", Cut(Picture3x2(), 13)); },
     "BMP File Header異常 1"},
    {"13 bytes starting MB",
     [](const TempDir& d) { return d.Write("a.bmp", Cut(WithType(Picture3x2(), 'M', 'B'), 13)); },
     "BMP File Header異常 1"},
    {"empty file", [](const TempDir& d) { return d.Write("a.bmp", {}); }, "BMP File Header異常 1"},
    {"MB", [](const TempDir& d) { return d.Write("a.bmp", WithType(Picture3x2(), 'M', 'B')); },
     "BMP File Header異常 3"},
    {"text",
     [](const TempDir& d) {
         // Exactly 14 bytes, so the length check passes and the first type byte is what refuses
         // it.
         return d.Write(
             "a.txt", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '\n', 'x'});
     },
     "BMP File Header異常 3"},
    {"MB at 8 bits",
     [](const TempDir& d) {
         return d.Write("a.bmp", WithU16(WithType(Picture3x2(), 'M', 'B'), kBiBitCount, 8));
     },
     "BMP File Header異常 3"},
    {"BX", [](const TempDir& d) { return d.Write("a.bmp", WithType(Picture3x2(), 'B', 'X')); },
     "BMP File Header異常 4"},
    {"53 bytes BX",
     [](const TempDir& d) { return d.Write("a.bmp", Cut(WithType(Picture3x2(), 'B', 'X'), 53)); },
     "BMP File Header異常 4"},
    {"14 bytes BM", [](const TempDir& d) { return d.Write("a.bmp", Cut(Picture3x2(), 14)); },
     "BMP Inf. Header異常 1"},
    {"53 bytes BM", [](const TempDir& d) { return d.Write("a.bmp", Cut(Picture3x2(), 53)); },
     "BMP Inf. Header異常 1"},
    {"8 bits",
     [](const TempDir& d) { return d.Write("a.bmp", WithU16(Picture3x2(), kBiBitCount, 8)); },
     "BMP Inf. Header biBitCount 異常"},
    {"32 bits",
     [](const TempDir& d) { return d.Write("a.bmp", WithU16(Picture3x2(), kBiBitCount, 32)); },
     "BMP Inf. Header biBitCount 異常"},
    {"8 bits and negative width",
     [](const TempDir& d) {
         return d.Write("a.bmp", WithU16(HeaderOnlyBmp(-1, 1), kBiBitCount, 8));
     },
     "BMP Inf. Header biBitCount 異常"},
    {"negative width", [](const TempDir& d) { return d.Write("a.bmp", HeaderOnlyBmp(-3, 2)); },
     "BMP Inf. Header画像サイズ異常"},
    {"height -2^31", [](const TempDir& d) { return d.Write("a.bmp", HeaderOnlyBmp(1, INT32_MIN)); },
     "BMP Inf. Header画像サイズ異常"},
    {"row stride above 2^31-1",
     [](const TempDir& d) { return d.Write("a.bmp", HeaderOnlyBmp(715827883, 1)); },
     "BMP Inf. Header画像サイズ異常"},
    {"file row above 2^31-1 with the stride below",
     [](const TempDir& d) { return d.Write("a.bmp", HeaderOnlyBmp(715827882, 0)); },
     "BMP Inf. Header画像サイズ異常"},
    {"width 2^31-1", [](const TempDir& d) { return d.Write("a.bmp", HeaderOnlyBmp(INT32_MAX, 1)); },
     "BMP Inf. Header画像サイズ異常"},
    {"plane above 2^31-1",
     [](const TempDir& d) { return d.Write("a.bmp", HeaderOnlyBmp(1000, 715828)); },
     "BMP Inf. Header画像サイズ異常"},
    {"plane above 2^31-1, top-down",
     [](const TempDir& d) { return d.Write("a.bmp", HeaderOnlyBmp(1000, -715828)); },
     "BMP Inf. Header画像サイズ異常"},
    {"missing file", [](const TempDir& d) { return d.Path("missing.bmp"); }, ""},
    {"directory",
     [](const TempDir& d) {
         // The name ends in .bmp, so only the kind of file system entry can cause the refusal.
         const std::string path = d.Path("folder.bmp");
         ::mkdir(path.c_str(), 0700);
         return path;
     },
     ""},
    {"FIFO with no writer",
     [](const TempDir& d) {
         const std::string path = d.Path("fifo.bmp");
         // Opening a FIFO for reading normally blocks until a writer appears. If the loader waited
         // for one, this case would hang rather than fail.
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
     },
     ""},
    {"device", [](const TempDir&) { return std::string("/dev/zero"); }, ""},
};

// Every refusal starts from a freshly loaded and greyed 4 by 3 picture, so an earlier case cannot
// hide damage done by a later one. The state is recorded, the bad file is loaded, and the state is
// compared again.
TEST_F(DocumentTest, RefusedFileLeavesThePreviousImageUsable) {
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.name);
        const TestPlane picture = DistinctPicture(4, 3);
        const std::string previous = Open("previous.bmp", BottomUpBmp(picture));
        Run(ID_HLS);
        const ImageGeometry geometry = g_geometry;
        // Addresses, not contents: a loader that freed and reallocated the planes before refusing
        // would show up here even if it copied the pixels back.
        const std::vector<std::uint8_t*> planes{doc.m_pOriginal, g_pGrey, doc.m_pBinary,
                                                doc.m_pWork};
        const std::vector<std::uint32_t> right = SurfaceContent(RightSurface);
        const auto popups = host.popupsShown;
        const std::size_t titles = host.titles.size();
        // Drops whatever the setup reported, so the comparison below sees only what this refusal
        // says.
        host.messages.clear();

        EXPECT_EQ(doc.LoadBmpFile(refusal.make(dir)), 0);

        // An empty message in the table means that the refusal is silent, so the expected list has
        // no entry at all instead of one empty string.
        const std::vector<std::string> expected = *refusal.message == '\0'
                                                      ? std::vector<std::string>{}
                                                      : std::vector<std::string>{refusal.message};
        EXPECT_EQ(host.messages, expected);
        EXPECT_EQ(g_geometry.planeSize, geometry.planeSize);
        EXPECT_EQ(g_geometry.width, geometry.width);
        EXPECT_EQ(g_geometry.height, geometry.height);
        EXPECT_EQ(
            (std::vector<std::uint8_t*>{doc.m_pOriginal, g_pGrey, doc.m_pBinary, doc.m_pWork}),
            planes);
        EXPECT_TRUE(PlanesEqual(picture, doc.m_pOriginal));
        EXPECT_EQ(g_imageLoaded, -1);
        // Mode 3 is what the ID_HLS run above set; a refused load must not reset it the way a
        // successful one does.
        EXPECT_EQ(doc.m_greyMode, 3);
        EXPECT_EQ(SurfaceContent(RightSurface), right);
        EXPECT_EQ(host.popupsShown, popups);
        EXPECT_EQ(host.titles.size(), titles);
        EXPECT_EQ(host.waitDepth, 0);

        // Equal pointers alone do not prove the planes still work, so a binarization is run from
        // the surviving grey plane and its result must reach the right pane.
        Run(ID_BIN_BATCH);
        EXPECT_EQ(doc.m_binMode, 1);
        EXPECT_TRUE(host.popupsShown[POPUP_PROCESS]);
        EXPECT_EQ(SurfaceContent(RightSurface), SurfacePixels(doc.m_pBinary, 4, 3));
    }
}

// A stored row is three bytes per pixel rounded up to a multiple of 4: width 1 takes 3 bytes and
// becomes 4, width 4 takes exactly 12, width 5 takes 15 and becomes 16.
struct Orientation {
    std::int32_t width;
    std::int32_t fileRowBytes;
};

// The same picture is stored both ways up and must give the same plane. Width 4 covers rows with
// no filler, where an unconditional extra 4 bytes would shift every later row.
TEST_F(DocumentTest, BottomUpAndTopDownLoadIdenticalPlanes) {
    for (const Orientation& c : {Orientation{1, 4}, Orientation{4, 12}, Orientation{5, 16}}) {
        const TestPlane picture = DistinctPicture(c.width, 3);
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "width " << c.width << (topDown ? " top-down" : " bottom-up"));
            // Filler bytes are never pixels.
            const Bytes file =
                WithFiller(topDown ? TopDownBmp(picture) : BottomUpBmp(picture), c.width, 3, 0xEE);
            ASSERT_EQ(doc.LoadBmpFile(dir.Write("p.bmp", file)), 1);
            EXPECT_TRUE(PlanesEqual(picture, doc.m_pOriginal));
            EXPECT_EQ(doc.m_fileRowBytes, c.fileRowBytes);
            // The sign records the row order in the file, so m_fileHeight keeps it, while m_height
            // and the geometry hold the plain row count.
            EXPECT_EQ(doc.m_fileHeight, topDown ? -3 : 3);
            EXPECT_EQ(doc.m_height, 3);
            EXPECT_EQ(g_geometry.width, c.width);
            EXPECT_EQ(g_geometry.height, 3);
            EXPECT_EQ(g_geometry.bytesPerPixel, 3);
            // Planes in memory are packed without filler: at width 5 the stride is 15 although the
            // file row is 16, and the plane is 15 * 3 = 45 bytes. Code walking a plane must use
            // rowStride, not m_fileRowBytes.
            EXPECT_EQ(g_geometry.rowStride, c.width * 3);
            EXPECT_EQ(g_geometry.planeSize, c.width * 9);
            EXPECT_EQ(g_imageLoaded, -1);
        }
    }
    EXPECT_TRUE(host.messages.empty());
}

// A longer info header must not shift the pixels, and the compression field is not acted on: the
// bytes after it are still read as plain 24-bit rows.
TEST_F(DocumentTest, HeaderVariantsLoadAsPlainData) {
    const TestPlane picture = DistinctPicture(5, 2);
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"108-byte info header", WithInfoHeaderSize(BottomUpBmp(picture), 108)},
        {"124-byte info header", WithInfoHeaderSize(BottomUpBmp(picture), 124)},
        {"124-byte info header, top-down", WithInfoHeaderSize(TopDownBmp(picture), 124)},
        {"compression 1", WithU32(BottomUpBmp(picture), kBiCompression, 1)},
        {"compression 3", WithU32(BottomUpBmp(picture), kBiCompression, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(doc.LoadBmpFile(dir.Write("v.bmp", c.file)), 1);
        EXPECT_TRUE(PlanesEqual(picture, doc.m_pOriginal));
    }
    EXPECT_TRUE(host.messages.empty());
}

// An empty picture is a successful load, not a refusal. Width 715827881 is the widest that passes:
// its row is 2147483643 bytes, 2147483644 when padded, still within 2^31-1. The next width is
// refused even at height 0.
TEST_F(DocumentTest, ZeroWidthOrHeightLoadsAsEmptyImage) {
    const struct {
        std::int32_t width;
        std::int32_t height;
    } cases[] = {{0, 0}, {0, 5}, {5, 0}, {0, -5}, {0, INT32_MAX}, {715827881, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        allocator.sizes.clear();
        const std::string path = Open("empty.bmp", HeaderOnlyBmp(c.width, c.height));
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(g_geometry.width, c.width);
        EXPECT_EQ(g_geometry.height, c.height < 0 ? -c.height : c.height);
        EXPECT_EQ(g_geometry.planeSize, 0);
        // All four planes are still requested, each with size 0, and the pointer checked below
        // must not be null. Code after a load can thus tell an empty picture from none.
        EXPECT_EQ(allocator.sizes, (std::vector<std::size_t>{0, 0, 0, 0}));
        EXPECT_NE(doc.m_pWork, nullptr);
        EXPECT_TRUE(LeftSurface.Exists());
        EXPECT_TRUE(RightSurface.Exists());
        // An empty surface exists but has no pixels, so painting code must not take Exists() as
        // proof that Bits() can be read.
        EXPECT_EQ(LeftSurface.Bits(), nullptr);
        EXPECT_EQ(view.scrollSizes.back(), std::make_pair(c.width, g_geometry.height));
        EXPECT_TRUE(host.popupsShown[POPUP_GREY]);
    }
}

// The full file is 54 + 3 * 12 = 90 bytes. Cut at 71 it supplies the bottom row whole and 5 bytes
// of the middle one; the rest of that row and the top row must be 0. With offBits 30, the 36 bytes
// read are 24 header bytes and the first stored pixel row.
TEST_F(DocumentTest, BytesTheFileDoesNotSupplyAreZero) {
    const Bytes full = BottomUpBmp(DistinctPicture(4, 3));
    const struct {
        const char* name;
        std::size_t length;
        std::uint32_t offBits;
    } cases[] = {
        {"ends inside the second stored row", kPixelData + 12 + 5, kPixelData},
        {"ends right after the headers", kPixelData, kPixelData},
        {"offBits at the end of the file", full.size(), static_cast<std::uint32_t>(full.size())},
        {"offBits far beyond the end", full.size(), 0x7FFFFFF0u},
        {"offBits with the top bit set", full.size(), 0x80000000u},
        {"offBits 2^32 - 1", full.size(), 0xFFFFFFFFu},
        {"offBits 0 reads the headers", full.size(), 0},
        {"offBits 30 straddles headers and pixels", full.size(), 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = full;
        PutU32(file, kBfOffBits, c.offBits);
        file.resize(c.length);
        ASSERT_EQ(doc.LoadBmpFile(dir.Write("short.bmp", file)), 1);
        EXPECT_EQ(PlaneBytes(doc.m_pOriginal), ExpectedFromFile(file, c.offBits, 4, 3));
        // The field is kept as a signed value, so 0xFFFFFFFF is stored as -1, yet the load must
        // still treat it as a position past the end and not as one before the start.
        EXPECT_EQ(doc.m_offBits, static_cast<std::int32_t>(c.offBits));
    }
    EXPECT_TRUE(host.messages.empty());
}

// Tall pictures take several reads of many rows each; a read that ends inside
// a row, its filler or between two reads leaves the rest 0, and the rows
// after it are still placed at their own offsets.
TEST_F(DocumentTest, TallPicturesLoadAcrossManyReads) {
    constexpr std::int32_t kHeight = 2100;
    // Rows are cut just before, at and after multiples of 512. Take width 5 with 512 rows and 15
    // bytes: the file ends at 54 + 8192 + 15 = 8261, with the pixels of stored row 512 complete
    // and only its filler byte missing. Counting from 0, that row lands in plane row 2099 - 512 =
    // 1587, and rows 0 to 1586 stay 0.
    const struct {
        std::int32_t width;
        std::size_t fileRowBytes;
        std::size_t cutAfterRows;  // whole stored rows kept, then `extra` bytes
        std::size_t extra;
    } cases[] = {
        {5, 16, kHeight, 0}, {5, 16, 511, 0},   {5, 16, 512, 0},     {5, 16, 512, 15},
        {5, 16, 1030, 7},    {5, 16, 1030, 15}, {4, 12, kHeight, 0}, {4, 12, 1024, 0},
        {4, 12, 1024, 5},    {4, 12, 2047, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", " << c.cutAfterRows
                                        << " rows and " << c.extra << " bytes");
        const TestPlane picture = DistinctPicture(c.width, kHeight);
        Bytes file = WithFiller(BottomUpBmp(picture), c.width, kHeight, 0xEE);
        // Cutting after all 2100 rows gives the full size, so those cases test an uncut file.
        file.resize(std::min(file.size(), kPixelData + c.cutAfterRows * c.fileRowBytes + c.extra));
        ASSERT_EQ(doc.LoadBmpFile(dir.Write("tall.bmp", file)), 1);
        EXPECT_EQ(PlaneBytes(doc.m_pOriginal),
                  ExpectedFromFile(file, kPixelData, c.width, kHeight));
        // Uncut files are also loaded top-down, which places the same long run of rows in the
        // opposite order.
        if (c.cutAfterRows == kHeight) {
            ASSERT_EQ(doc.LoadBmpFile(dir.Write(
                          "tall.bmp", WithFiller(TopDownBmp(picture), c.width, kHeight, 0xEE))),
                      1);
            EXPECT_TRUE(PlanesEqual(picture, doc.m_pOriginal));
        }
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DocumentTest, LoadShowsTheWaitCursorAndClearsTheModes) {
    Open("first.bmp", BottomUpBmp(DistinctPicture(3, 3)));
    Run(ID_MONO2);
    Run(ID_BIN_LOCAL);
    // The first load has already raised this maximum, so it is reset to measure the second load
    // alone.
    host.deepestWait = 0;
    ASSERT_EQ(doc.LoadBmpFile(dir.Write("second.bmp", BottomUpBmp(DistinctPicture(2, 2)))), 1);
    EXPECT_EQ(host.deepestWait, 1);
    EXPECT_EQ(host.waitDepth, 0);
    // LoadBmpFile clears both modes by itself; ShowLoadedImage has not been called for the second
    // file.
    EXPECT_EQ(doc.m_greyMode, 0);
    EXPECT_EQ(doc.m_binMode, 0);
    // Four planes remain, those of the new picture. Eight would mean that the first picture's
    // planes were leaked.
    EXPECT_EQ(allocator.held.size(), 4u);
}

}  // namespace
