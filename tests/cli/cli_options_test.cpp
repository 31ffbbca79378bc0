/*
 * Hands argument lists to the command line parser and compares the result with expected error
 * texts or expected options. Many cases are rows of tables: a test walks each table, and
 * SCOPED_TRACE names the row in a failure. A parse gives either an error text with Ok() false, or
 * options with Ok() true. Together the cases fix which fault is reported when there are several,
 * which options need or exclude one another, and that help and version end the parse early.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/command_ids.h"

namespace {

// The arguments come without the program name: an empty list means nothing was typed, and the
// first element can already be the input.
CliParseResult Parse(const std::vector<std::string>& args) { return ParseCliArguments(args); }

struct UsageErrorCase {
    const char* name;
    std::vector<std::string> args;
    const char* error;
};

// Several faults in one line have a fixed precedence: a bad option or value met in the scan, then
// a missing input, then options that do not fit together. So {"--bin", "batch"} reports the
// missing input although '--bin' also lacks '--grey', and {"--grey", "sepia"} reports the value
// although there is no input. '--grey' takes the next word as its value whatever it looks like,
// which is why "--grey --bin batch" complains about the value '--bin'.
const UsageErrorCase kUsageErrors[] = {
    {"nothing at all", {}, "no input file"},
    {"options but no input", {"--grey", "mono"}, "no input file"},
    {"two inputs", {"a.bmp", "b.bmp"}, "more than one input file: 'a.bmp' and 'b.bmp'"},
    {"two inputs around options",
     {"a.bmp", "--grey", "mono", "b.bmp"},
     "more than one input file: 'a.bmp' and 'b.bmp'"},
    {"unknown long option", {"a.bmp", "--gray", "mono"}, "unknown option '--gray'"},
    {"unknown short option", {"a.bmp", "-g"}, "unknown option '-g'"},
    {"option written with =", {"a.bmp", "--grey=mono"}, "unknown option '--grey=mono'"},
    {"grey without value", {"a.bmp", "--grey"}, "'--grey' needs a value"},
    {"bin without value", {"a.bmp", "--grey", "mono", "--bin"}, "'--bin' needs a value"},
    {"op without value",
     {"a.bmp", "--grey", "mono", "--bin", "local", "--op"},
     "'--op' needs a value"},
    {"output without value", {"a.bmp", "--output"}, "'--output' needs a value"},
    {"empty output name",
     {"a.bmp", "--grey", "mono", "--output", ""},
     "'--output' needs a file name"},
    {"empty sheet name", {"a.bmp", "--sheet", "", "--op", "shrink"}, "'--sheet' needs a file name"},
    {"unknown grey value", {"a.bmp", "--grey", "MONO"}, "unknown value 'MONO' for '--grey'"},
    {"option taken as grey value",
     {"a.bmp", "--grey", "--bin", "batch"},
     "unknown value '--bin' for '--grey'"},
    {"unknown bin value",
     {"a.bmp", "--grey", "hls", "--bin", "otsu"},
     "unknown value 'otsu' for '--bin'"},
    {"unknown op value",
     {"a.bmp", "--grey", "hls", "--bin", "batch", "--op", "erode"},
     "unknown value 'erode' for '--op'"},
    {"empty op value",
     {"a.bmp", "--grey", "hls", "--bin", "batch", "--op", ""},
     "unknown value '' for '--op'"},
    {"grey twice", {"a.bmp", "--grey", "mono", "--grey", "mono"}, "'--grey' given more than once"},
    {"bin twice",
     {"a.bmp", "--grey", "mono", "--bin", "batch", "--bin", "local"},
     "'--bin' given more than once"},
    {"output twice",
     {"a.bmp", "--output", "x.bmp", "--output", "y.bmp"},
     "'--output' given more than once"},
    {"histogram twice",
     {"a.bmp", "--grey", "mono", "--histogram", "--histogram"},
     "'--histogram' given more than once"},
    {"bin without grey", {"a.bmp", "--bin", "batch"}, "'--bin' needs '--grey'"},
    {"op without bin", {"a.bmp", "--grey", "mono", "--op", "thin"}, "'--op' needs '--bin'"},
    {"op without grey or bin", {"a.bmp", "--op", "thin"}, "'--op' needs '--bin'"},
    {"histogram without grey", {"a.bmp", "--histogram"}, "'--histogram' needs '--grey'"},
    {"histogram without grey but with output",
     {"a.bmp", "--output", "o.bmp", "--histogram"},
     "'--histogram' needs '--grey'"},
    {"first fault wins over a later one", {"a.bmp", "--nope", "--grey"}, "unknown option '--nope'"},
    {"fault in the scan wins over a missing input",
     {"--grey", "sepia"},
     "unknown value 'sepia' for '--grey'"},
    {"missing input wins over combination", {"--bin", "batch"}, "no input file"},
    {"trace without grey", {"a.bmp", "--trace"}, "'--trace' needs '--grey'"},
    {"trace twice",
     {"a.bmp", "--grey", "mono", "--trace", "--trace"},
     "'--trace' given more than once"},
    {"sheet without value", {"a.bmp", "--sheet"}, "'--sheet' needs a value"},
    {"sheet twice",
     {"a.bmp", "--sheet", "s.png", "--sheet", "t.png"},
     "'--sheet' given more than once"},
    {"sheet with grey",
     {"a.bmp", "--sheet", "s.png", "--grey", "mono"},
     "'--grey' cannot be used with '--sheet'"},
    {"sheet with bin",
     {"a.bmp", "--bin", "local", "--sheet", "s.png"},
     "'--bin' cannot be used with '--sheet'"},
    {"sheet with output",
     {"a.bmp", "--sheet", "s.png", "--output", "o.bmp"},
     "'--output' cannot be used with '--sheet'"},
    {"sheet with histogram",
     {"a.bmp", "--sheet", "s.png", "--histogram"},
     "'--histogram' cannot be used with '--sheet'"},
    {"sheet with trace",
     {"a.bmp", "--sheet", "s.png", "--trace"},
     "'--trace' cannot be used with '--sheet'"},
    {"sheet with thinning map",
     {"a.bmp", "--sheet", "s.png", "--thinning-map", "m.png"},
     "'--thinning-map' cannot be used with '--sheet'"},
    {"empty sheet name", {"a.bmp", "--sheet", ""}, "'--sheet' needs a file name"},
    {"empty output name", {"a.bmp", "--output", ""}, "'--output' needs a file name"},
    {"empty thinning map name",
     {"a.bmp", "--thinning-map", ""},
     "'--thinning-map' needs a file name"},
    {"thinning map without a value", {"a.bmp", "--thinning-map"}, "'--thinning-map' needs a value"},
    {"thinning map twice",
     {"a.bmp", "--thinning-map", "m.png", "--thinning-map", "n.png"},
     "'--thinning-map' given more than once"},
    {"thinning map without operations",
     {"a.bmp", "--grey", "mono", "--bin", "local", "--thinning-map", "m.png"},
     "'--thinning-map' needs a last '--op' that thins: thin or thin2"},
    {"thinning map after an operation that does not thin",
     {"a.bmp", "--grey", "mono", "--bin", "local", "--op", "thin", "--op", "expand",
      "--thinning-map", "m.png"},
     "'--thinning-map' needs a last '--op' that thins: thin or thin2"},
    {"detail without sheet", {"a.bmp", "--detail", "1,2,3,4"}, "'--detail' needs '--sheet'"},
    {"detail twice",
     {"a.bmp", "--sheet", "s.png", "--detail", "1,2,3,4", "--detail", "1,2,3,4"},
     "'--detail' given more than once"},
    {"detail without a value",
     {"a.bmp", "--sheet", "s.png", "--detail"},
     "'--detail' needs a value"},
};

// Each a region that is not four whole numbers with a width and height of
// at least 1.
const char* const kBadRegions[] = {
    "",         "1,2,3",     "1,2,3,4,5", "1,2,3,0",          "1,2,0,4",
    "-1,2,3,4", "1,2,-3,4",  "a,b,c,d",   "1,,3,4",           "1,2,3,4,",
    " 1,2,3,4", "1.5,2,3,4", "+1,2,3,4",  "9999999999,0,1,1", "0,0,1,1000000000",
};

// Each part has to be plain digits: a plus or minus sign, a blank, a fraction or an empty part is
// refused. The message quotes the region as it was typed.
TEST(CliOptions, DetailNeedsFourWholeNumbers) {
    for (const char* region : kBadRegions) {
        SCOPED_TRACE(region);
        const CliParseResult result = Parse({"a.bmp", "--sheet", "s.png", "--detail", region});
        EXPECT_EQ(result.error,
                  "'--detail' needs a region X,Y,W,H of whole numbers, W and H at least 1, not '" +
                      std::string(region) + "'");
    }
    // 999999999 has to be accepted, while 1000000000, one more, is among the bad regions. X may be
    // 0, unlike W and H. Here '--detail' stands before the '--sheet' it needs, so that need cannot
    // be judged until the later arguments are read.
    const CliParseResult largest =
        Parse({"a.bmp", "--detail", "0,999999999,999999999,1", "--sheet", "s.png"});
    ASSERT_TRUE(largest.Ok()) << largest.error;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(largest.options.detail, (PictureRegion{0, 999999999, 999999999, 1}));
}

// What counts is the last operation: expand followed by thin may have a map, while the error table
// refuses thin followed by expand. The map option comes before any '--op' here, so it cannot be
// judged at the moment it is read.
TEST(CliOptions, ThinningMapAfterAThinningLast) {
    for (const char* op : {"thin", "thin2"}) {
        const CliParseResult result =
            Parse({"in.bmp", "--thinning-map", "m.png", "--grey", "mono", "--bin", "local", "--op",
                   "expand", "--op", op, "--trace", "--output", "o.bmp"});
        ASSERT_TRUE(result.Ok()) << result.error;
        EXPECT_EQ(result.options.thinningMap, "m.png");
        EXPECT_TRUE(result.options.trace);
    }
}

TEST(CliOptions, UsageErrors) {
    for (const UsageErrorCase& c : kUsageErrors) {
        SCOPED_TRACE(c.name);
        const CliParseResult result = Parse(c.args);
        EXPECT_EQ(result.error, c.error);
        // Checks that Ok() agrees with the error text, so that a caller can rely on either.
        EXPECT_FALSE(result.Ok());
    }
}

// A command line that must parse, with the options it must give. An empty optional means the
// option was not given; ops holds command ids in the order typed and is empty when there was no
// '--op'.
struct ValidCase {
    const char* name;
    std::vector<std::string> args;
    const char* input;
    std::optional<std::int32_t> grey;
    std::optional<std::int32_t> bin;
    std::vector<std::int32_t> ops;
    std::optional<std::string> output;
    bool histogram;
};

// A word is read by its place and not by its look. After '--output' the word '--histogram' is a
// file name and the histogram stays off; 'mono' is the input when it stands alone and a method
// after '--grey'; a lone dash is an input, not an option. The operations are a sequence and not a
// set: shrink, given first and last, appears twice among the six.
const ValidCase kValid[] = {
    {"input alone", {"in.bmp"}, "in.bmp", {}, {}, {}, {}, false},
    {"output of the original",
     {"in.bmp", "--output", "o.bmp"},
     "in.bmp",
     {},
     {},
     {},
     "o.bmp",
     false},
    {"each grey method 1", {"in.bmp", "--grey", "mono"}, "in.bmp", ID_MONO, {}, {}, {}, false},
    {"each grey method 2", {"in.bmp", "--grey", "mono2"}, "in.bmp", ID_MONO2, {}, {}, {}, false},
    {"each grey method 3", {"in.bmp", "--grey", "hls"}, "in.bmp", ID_HLS, {}, {}, {}, false},
    {"each grey method 4", {"in.bmp", "--grey", "hls2"}, "in.bmp", ID_HLS2, {}, {}, {}, false},
    {"batch",
     {"in.bmp", "--grey", "mono", "--bin", "batch"},
     "in.bmp",
     ID_MONO,
     ID_BIN_BATCH,
     {},
     {},
     false},
    {"local",
     {"in.bmp", "--grey", "mono", "--bin", "local"},
     "in.bmp",
     ID_MONO,
     ID_BIN_LOCAL,
     {},
     {},
     false},
    {"hysteresis",
     {"in.bmp", "--grey", "mono", "--bin", "hysteresis"},
     "in.bmp",
     ID_MONO,
     ID_BIN_HYSTERESIS,
     {},
     {},
     false},
    {"every op in the order given, repeats kept",
     {"in.bmp", "--grey", "hls2", "--bin", "local", "--op", "shrink", "--op", "expand", "--op",
      "thin", "--op", "thin2", "--op", "denoise", "--op", "shrink"},
     "in.bmp",
     ID_HLS2,
     ID_BIN_LOCAL,
     {ID_SHRINK, ID_EXPAND, ID_THIN, ID_THIN2, ID_DENOISE, ID_SHRINK},
     {},
     false},
    {"any order, input last",
     {"--histogram", "--op", "thin", "--output", "o.bmp", "--bin", "batch", "--grey", "mono",
      "in.bmp"},
     "in.bmp",
     ID_MONO,
     ID_BIN_BATCH,
     {ID_THIN},
     "o.bmp",
     true},
    {"histogram with grey alone",
     {"in.bmp", "--grey", "mono2", "--histogram"},
     "in.bmp",
     ID_MONO2,
     {},
     {},
     {},
     true},
    {"output value taken as given",
     {"in.bmp", "--output", "--histogram"},
     "in.bmp",
     {},
     {},
     {},
     "--histogram",
     false},
    {"a lone dash is a file name", {"-"}, "-", {}, {}, {}, {}, false},
    {"an input named like a value", {"mono", "--grey", "mono"}, "mono", ID_MONO, {}, {}, {}, false},
};

TEST(CliOptions, ValidCommandLines) {
    for (const ValidCase& c : kValid) {
        SCOPED_TRACE(c.name);
        const CliParseResult result = Parse(c.args);
        // Stops at the first line that fails to parse, since its options would only add misleading
        // mismatches.
        ASSERT_TRUE(result.Ok()) << result.error;
        const CliOptions& o = result.options;
        // Neither help nor version is asked for in these lines, so the action has to be an
        // ordinary run.
        EXPECT_EQ(o.action, CliAction::Run);
        EXPECT_EQ(o.input, c.input);
        // An empty expected value equals only an empty result, so a method that was not asked for
        // must stay unset.
        EXPECT_EQ(o.greyCommand, c.grey);
        EXPECT_EQ(o.binCommand, c.bin);
        EXPECT_EQ(o.opCommands, c.ops);
        EXPECT_EQ(o.output, c.output);
        EXPECT_EQ(o.histogram, c.histogram);
    }
}

// With '--sheet', operations are allowed without '--grey' and '--bin', which they otherwise
// require. One '--op' stands before '--sheet' and one after, so the exception has to hold wherever
// the option appears, and both operations are kept in order.
TEST(CliOptions, SheetAndTrace) {
    const CliParseResult sheet =
        Parse({"in.bmp", "--op", "thin", "--sheet", "s.png", "--op", "expand"});
    ASSERT_TRUE(sheet.Ok()) << sheet.error;
    EXPECT_EQ(sheet.options.sheet, "s.png");
    EXPECT_EQ(sheet.options.opCommands, (std::vector<std::int32_t>{ID_THIN, ID_EXPAND}));
    EXPECT_FALSE(sheet.options.trace);

    // '--trace' may come before the '--grey' it depends on.
    const CliParseResult trace = Parse({"in.bmp", "--trace", "--grey", "hls"});
    ASSERT_TRUE(trace.Ok()) << trace.error;
    EXPECT_TRUE(trace.options.trace);
    EXPECT_FALSE(trace.options.sheet.has_value());
}

struct ActionCase {
    const char* name;
    std::vector<std::string> args;
    CliAction action;
};

// The first of '--help' and '--version' decides, and what follows it has no effect: '--nope' after
// '--help' causes no error, and '--help' after '--version' changes nothing. A missing input is not
// reported either.
const ActionCase kActions[] = {
    {"help alone", {"--help"}, CliAction::Help},
    {"version alone", {"--version"}, CliAction::Version},
    {"help needs no input", {"--grey", "mono", "--help"}, CliAction::Help},
    {"help stops before a later fault", {"--help", "--nope"}, CliAction::Help},
    {"version before help", {"--version", "--help"}, CliAction::Version},
};

TEST(CliOptions, HelpAndVersionEndTheParse) {
    for (const ActionCase& c : kActions) {
        SCOPED_TRACE(c.name);
        const CliParseResult result = Parse(c.args);
        EXPECT_TRUE(result.Ok()) << result.error;
        EXPECT_EQ(result.options.action, c.action);
    }
}

// The reverse order of a row above: '--nope' is met before '--help', so the error is the result.
// With {"--help", "--nope"} help wins.
TEST(CliOptions, FaultBeforeHelpIsReported) {
    const CliParseResult result = Parse({"--nope", "--help"});
    EXPECT_EQ(result.error, "unknown option '--nope'");
}

}  // namespace
