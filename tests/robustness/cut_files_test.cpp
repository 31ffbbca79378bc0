#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/geometry.h"
#include "robustness/robustness_fixture.h"

namespace {

// What a file cut to `length` bytes gets, by the order of the checks: the
// two headers must be whole; rows cut short load, the missing bytes as 0.
std::string MessageForLength(std::size_t length) {
    if (length < 14) return "BMP File Header異常 1";
    if (length < kPixelData) return "BMP Inf. Header異常 1";
    return "";
}

// Every length from the empty file to the whole one: each byte of both
// headers, each byte of the rows and of their filler.
TEST_F(RobustnessTest, FileCutAtEveryByte) {
    constexpr std::int32_t kWidth = 5;  // rows of 15 pixel bytes and 1 filler byte
    constexpr std::int32_t kHeight = 3;
    const Bytes whole = BottomUpBmp(DistinctPicture(kWidth, kHeight));
    ASSERT_EQ(whole.size(), kPixelData + 16 * kHeight);
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(testing::Message() << "cut to " << length << " bytes");
        const std::string before = LoadPrevious();
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        const std::string path = dir.Write("cut.bmp", cut);

        const std::int32_t result = doc.LoadBmpFile(path);

        const std::string message = MessageForLength(length);
        if (message.empty()) {
            ASSERT_EQ(result, 1);
            EXPECT_TRUE(host.messages.empty());
            doc.ShowLoadedImage(path);
            const TestPlane loaded{kWidth, kHeight,
                                   ExpectedFromFile(cut, kPixelData, kWidth, kHeight)};
            EXPECT_TRUE(PlanesEqual(loaded, doc.m_pOriginal));
            ExpectProcessable(loaded);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(host.messages, std::vector<std::string>{message});
            EXPECT_EQ(host.titles.back(), before);
            EXPECT_TRUE(PlanesEqual(previous, doc.m_pOriginal));
            ExpectProcessable(previous);
        }
        EXPECT_EQ(host.waitDepth, 0);
    }
}

}  // namespace
