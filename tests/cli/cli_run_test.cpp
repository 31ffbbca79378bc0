// The tool run in-process: what it writes, prints and returns.
#include "cli/cli_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "file_contents.h"
#include "support/bmp_fixtures.h"
#include "support/plane_text.h"
#include "tool_outcome.h"

namespace {

// `head` is taken by value and returned extended, so callers can pass a braced list; its arguments
// stay in front of those of `tail`.
std::vector<std::string> Concat(std::vector<std::string> head,
                                const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Five pixels wide, so every file row carries one filler byte.
TestPlane Colours() {
    // clang-format off
    return ColourPlane(5, 2, {
        10, 10, 10,  200, 200, 200,  30, 60, 90,  90, 60, 30,   10, 20, 31,
        1, 1, 1,     2, 2, 2,        100, 0, 0,   0, 100, 0,    0, 0, 100,
    });
    // clang-format on
}

// A 3 x 3 block and an isolated dot, away from the edges.
TestPlane Figure() {
    // The block fills rows 1 to 3 and columns 1 to 3, and the dot sits at row 5, column 5. Grown
    // by one pixel, the two squares meet at row 4, column 4, and both still fit in the image.
    return PlaneFromText({
        ".......",
        ".###...",
        ".###...",
        ".###...",
        ".......",
        ".....#.",
        ".......",
    });
}

// One run of the tool: `options` go after the input path and `--output`, and `expected` is the
// plane whose bottom-up file must equal the one written.
struct OutputCase {
    const char* name;
    TestPlane input;
    std::vector<std::string> options;
    TestPlane expected;
};

// The output follows the chain as far as it went: the original without options, the grey plane
// after `--grey`, the two-level plane after `--bin`, and the result of the last `--op` otherwise.
TEST(CliRun, OutputIsTheLastPlaneProduced) {
    // Mono is the truncated mean of the three bytes: 10, 20, 31 gives 61 / 3 = 20. The hls values
    // fit weights of 30, 60 and 10 percent in plane byte order: 30, 60, 90 gives 9 + 36 + 9 = 54.
    // mono2 and hls2 stretch these levels so that 1 becomes 0 and 200 becomes 255: mono 60 gives
    // 59 * 255 / 199 = 75. For batch the mono levels sort to 1 2 10 20 33 33 33 60 60 200, so the
    // median is 33, and only levels below it turn black.
    const OutputCase cases[] = {
        {"nothing ran: the original", Colours(), {}, Colours()},
        {"mono",
         Colours(),
         {"--grey", "mono"},
         GreyPlane(5, 2, {10, 200, 60, 60, 20, 1, 2, 33, 33, 33})},
        {"mono2",
         Colours(),
         {"--grey", "mono2"},
         GreyPlane(5, 2, {11, 255, 75, 75, 24, 0, 1, 41, 41, 41})},
        {"hls",
         Colours(),
         {"--grey", "hls"},
         GreyPlane(5, 2, {10, 200, 54, 66, 18, 1, 2, 30, 60, 10})},
        {"hls2",
         Colours(),
         {"--grey", "hls2"},
         GreyPlane(5, 2, {11, 255, 67, 83, 21, 0, 1, 37, 75, 11})},
        {"batch at the median level 33",
         Colours(),
         {"--grey", "mono", "--bin", "batch"},
         PlaneFromText({"#...#", "##..."})},
        {"expand: the dot becomes a ring",
         Figure(),
         {"--grey", "mono", "--bin", "batch", "--op", "expand"},
         PlaneFromText({
             "#####..",
             "#####..",
             "#####..",
             "#####..",
             "#######",
             "....#.#",
             "....###",
         })},
        {"shrink then expand expands the shrunk image",
         Figure(),
         {"--grey", "mono", "--bin", "batch", "--op", "shrink", "--op", "expand"},
         PlaneFromText({
             ".......",
             ".###...",
             ".#.#...",
             ".###...",
             ".......",
             ".......",
             ".......",
         })},
        {"denoise removes the dot",
         Figure(),
         {"--grey", "hls", "--bin", "batch", "--op", "denoise"},
         PlaneFromText({
             ".......",
             ".###...",
             ".###...",
             ".###...",
             ".......",
             ".......",
             ".......",
         })},
    };
    // In the expand results a lone black pixel turns white while its eight neighbours turn black.
    // Shrinking leaves just the centre of the block, at row 2, column 2, so the expand after it
    // draws a ring there; expanding the unshrunk figure would have given the larger shape of the
    // case before.
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder in each pass, so an `out.bmp` from an earlier case cannot stand in for one
        // this run failed to write.
        TempDir dir;
        const Outcome outcome = RunTool(
            Concat({dir.Write("in.bmp", BottomUpBmp(c.input)), "--output", dir.Path("out.bmp")},
                   c.options));
        EXPECT_EQ(outcome.status, kCliExitOk);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "");
        // Comparing whole files covers the headers and the row order as well as the pixels.
        EXPECT_EQ(ReadBytes(dir.Path("out.bmp")), BottomUpBmp(c.expected));
    }
}

// The whole file spelled out, so the layout does not rest on the encoder.
TEST(CliRun, OutputFileByteForByte) {
    // Two pixels take 6 bytes, padded to 8 per row, so the pixel data is 16 bytes and the file 54
    // + 16 = 70. Grey output still has 24 bits per pixel, the level repeated in the three bytes:
    // (30 + 60 + 90) / 3 = 60 and (255 + 0 + 0) / 3 = 85.
    const TestPlane input = ColourPlane(2, 2, {3, 3, 3, 30, 60, 90, 255, 0, 0, 9, 9, 9});
    // clang-format off
    const std::vector<std::uint8_t> expected = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
        40, 0, 0, 0,  2, 0, 0, 0,  2, 0, 0, 0,  1, 0,  24, 0,  // information header
        0, 0, 0, 0,  16, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
        85, 85, 85,  9, 9, 9,  0, 0,      // the bottom row first: levels 85 and 9
        3, 3, 3,  60, 60, 60,  0, 0,      // the top row: levels 3 and 60
    };
    // clang-format on
    TempDir dir;
    const Outcome outcome = RunTool({dir.Write("in.bmp", BottomUpBmp(input)), "--grey", "mono",
                                     "--output", dir.Path("out.bmp")});
    EXPECT_EQ(outcome.status, kCliExitOk);
    EXPECT_EQ(ReadBytes(dir.Path("out.bmp")), expected);
}

// The same picture stored top-down: the output is bottom-up with a positive
// height all the same.
TEST(CliRun, TopDownInputIsWrittenBottomUp) {
    // No processing option is given, so the pixels stay as loaded and the comparison turns on row
    // order and the sign of the height.
    TempDir dir;
    const Outcome outcome =
        RunTool({dir.Write("in.bmp", TopDownBmp(Colours())), "--output", dir.Path("out.bmp")});
    EXPECT_EQ(outcome.status, kCliExitOk);
    EXPECT_EQ(ReadBytes(dir.Path("out.bmp")), BottomUpBmp(Colours()));
}

// Every level absent from `present` has count 0 and, on a non-empty curve, y 254.
std::string HistogramText(const std::map<int, std::pair<int, int>>& present, bool empty) {
    // Builds the text `--histogram` must print: 256 lines of level, count and y, zero counts
    // included. The entry {33, {3, 2}} becomes "33 3 2", and level 34, if absent, becomes "34 0
    // 254".
    std::string text;
    for (int level = 0; level < 256; ++level) {
        const auto it = present.find(level);
        const int count = it == present.end() ? 0 : it->second.first;
        // An empty image has no largest count to scale by, so a dash takes the place of y.
        const std::string y =
            empty ? "-" : std::to_string(it == present.end() ? 254 : it->second.second);
        text += std::to_string(level) + " " + std::to_string(count) + " " + y + "\n";
    }
    return text;
}

TEST(CliRun, HistogramOfTheGreyPlane) {
    // Mono levels 10 200 60 60 20 / 1 2 33 33 33; largest count 3, so
    // y = 254 - count * 252 / 3.
    const std::string expected = HistogramText({{1, {1, 170}},
                                                {2, {1, 170}},
                                                {10, {1, 170}},
                                                {20, {1, 170}},
                                                {33, {3, 2}},
                                                {60, {2, 86}},
                                                {200, {1, 170}}},
                                               false);
    // The second set puts `--histogram` first and adds binarization and shape operations. The text
    // must stay the same, so the curve is that of the grey plane and not of a later result.
    const std::vector<std::vector<std::string>> optionSets = {
        {"--grey", "mono", "--histogram"},
        {"--histogram", "--grey", "mono", "--bin", "batch", "--op", "expand", "--op", "thin"},
    };
    for (const auto& options : optionSets) {
        SCOPED_TRACE(::testing::PrintToString(options));
        TempDir dir;
        const Outcome outcome =
            RunTool(Concat({dir.Write("in.bmp", BottomUpBmp(Colours()))}, options));
        EXPECT_EQ(outcome.status, kCliExitOk);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.out, expected);
    }
}

// A width or a height of zero is a valid picture, not an error: the full chain runs without
// pixels, and the output is the bare header again, byte for byte.
TEST(CliRun, EmptyImage) {
    for (const auto& [width, height] : {std::pair{0, 3}, std::pair{4, 0}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        TempDir dir;
        const Bytes header = HeaderOnlyBmp(width, height);
        const Outcome outcome =
            RunTool({dir.Write("in.bmp", header), "--grey", "hls2", "--bin", "local", "--op",
                     "thin2", "--histogram", "--output", dir.Path("out.bmp")});
        EXPECT_EQ(outcome.status, kCliExitOk);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.out, HistogramText({}, true));
        EXPECT_EQ(ReadBytes(dir.Path("out.bmp")), header);
    }
}

// The first `size` bytes of a 54-byte header of an empty image (zeros past
// it), with `patch` applied at offset `at`.
Bytes Header(std::size_t size, std::size_t at, const Bytes& patch) {
    // The buffer is first held at 54 bytes or more, so a patch fits even when `size` is smaller,
    // and it is cut to `size` last. `at` plus the patch length must stay within the larger of
    // `size` and 54, since `std::copy` does not check.
    Bytes bytes = HeaderOnlyBmp(0, 0);
    bytes.resize(std::max(size, bytes.size()), 0);
    std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    bytes.resize(size);
    return bytes;
}

// The cases separate the loader's checks. 13 bytes fall one short of the 14-byte file header, and
// 53 one short of both headers; "MB" has a wrong first letter and "BB" a wrong second one. Header
// values are little-endian: {8, 0} is 8 bits per pixel, and four 0xff bytes are a width of -1.
TEST(CliRun, LoaderRefusalPrintsItsMessageAlone) {
    const struct {
        const char* name;
        Bytes file;
        const char* message;
    } cases[] = {
        {"13 bytes", Header(13, 0, {}), "BMP File Header異常 1"},
        {"MB", Header(60, 0, {'M', 'B'}), "BMP File Header異常 3"},
        {"BB", Header(60, 0, {'B', 'B'}), "BMP File Header異常 4"},
        {"53 bytes", Header(53, 0, {}), "BMP Inf. Header異常 1"},
        {"8 bits", Header(54, kBiBitCount, {8, 0}), "BMP Inf. Header biBitCount 異常"},
        {"32 bits", Header(54, kBiBitCount, {32, 0}), "BMP Inf. Header biBitCount 異常"},
        {"negative width", Header(54, kBiWidth, {0xff, 0xff, 0xff, 0xff}),
         "BMP Inf. Header画像サイズ異常"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Outcome outcome = RunTool({dir.Write("in.bmp", c.file), "--grey", "mono",
                                         "--histogram", "--output", dir.Path("out.bmp")});
        EXPECT_EQ(outcome.status, kCliExitFailure);
        // The loader's message is printed as it stands, without the `tessilo-cli:` prefix that the
        // open and write errors below carry.
        EXPECT_EQ(outcome.err, std::string(c.message) + "\n");
        EXPECT_EQ(outcome.out, "");
        // A refused input must leave no output file behind.
        EXPECT_EQ(ListFolder(dir.Path("")), std::vector<std::string>{"in.bmp"});
    }
}

TEST(CliRun, InputThatCannotBeOpened) {
    TempDir dir;
    // A failed ASSERT ends the test here; without the fifo its case would meet a path that does
    // not exist and report the wrong reason.
    ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.Path("folder"));
    // The folder and the fifo do exist, so their reason names the file type instead of a system
    // error.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.Path("missing.bmp"), "No such file or directory"},
        {dir.Path("folder"), "not a regular file"},
        {dir.Path("fifo"), "not a regular file"},  // and it does not wait for a writer
        {"", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome outcome = RunTool({c.path, "--grey", "mono", "--histogram"});
        EXPECT_EQ(outcome.status, kCliExitFailure);
        EXPECT_EQ(outcome.err, "tessilo-cli: cannot open " + c.path + ": " + c.reason + "\n");
        EXPECT_EQ(outcome.out, "");
    }
}

// The named file does not exist, so opening it first would end in kCliExitFailure with a "cannot
// open" message. Getting kCliExitUsage shows that the arguments are checked before that.
TEST(CliRun, UsageErrorsComeBeforeTheInputIsOpened) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"/nonexistent/in.bmp", "--bin", "batch"}, "'--bin' needs '--grey'"},
        {{"/nonexistent/in.bmp", "--grey"}, "'--grey' needs a value"},
        {{"/nonexistent/in.bmp", "--frobnicate"}, "unknown option '--frobnicate'"},
        {{}, "no input file"},
    };
    for (const auto& [args, error] : cases) {
        SCOPED_TRACE(error);
        const Outcome outcome = RunTool(args);
        EXPECT_EQ(outcome.status, kCliExitUsage);
        // The error line comes first and the usage text after it, both on the error stream.
        EXPECT_EQ(outcome.err, "tessilo-cli: " + error + "\n" + kCliUsage + "\n");
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(CliRun, HelpAndVersionOnStandardOutput) {
    // Neither option needs an input file, although an empty argument list is a usage error.
    const Outcome version = RunTool({"--version"});
    EXPECT_EQ(version.status, kCliExitOk);
    EXPECT_EQ(version.out, "tessilo-cli 1.0\n");
    EXPECT_EQ(version.err, "");

    const Outcome help = RunTool({"--help"});
    EXPECT_EQ(help.status, kCliExitOk);
    // `rfind` with position 0 can match only at the start, so this checks that the help begins
    // with the usage text and leaves open what follows.
    EXPECT_EQ(help.out.rfind(std::string(kCliUsage) + "\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
}

TEST(CliRun, OutputThatCannotBeWritten) {
    TempDir dir;
    const std::string out = dir.Path("no-such-folder/out.bmp");
    const Outcome outcome = RunTool({dir.Write("in.bmp", BottomUpBmp(Colours())), "--grey", "mono",
                                     "--histogram", "--output", out});
    EXPECT_EQ(outcome.status, kCliExitFailure);
    EXPECT_EQ(outcome.err, "tessilo-cli: cannot write " + out + ": No such file or directory\n");
    // The histogram was asked for too, yet nothing of it may appear when the picture cannot be
    // written.
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(ListFolder(dir.Path("")), std::vector<std::string>{"in.bmp"});
}

TEST(CliRun, FailedStandardOutputIsAFailure) {
    TempDir dir;
    const std::string input = dir.Write("in.bmp", BottomUpBmp(Colours()));
    std::ostringstream out;
    // With badbit set the stream refuses further output, as a full or closed standard output
    // would. The arguments and the input are valid, so only the printing can fail.
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    const std::vector<std::string> args = {input, "--grey", "mono", "--histogram"};
    // Called directly so that the failed stream can be passed in; the error stream is separate and
    // still takes the message.
    EXPECT_EQ(RunCliCommandLine(args, out, err), kCliExitFailure);
    EXPECT_EQ(err.str(), "tessilo-cli: cannot write standard output\n");
}

}  // namespace
