// The installed program itself, started by the shell from an empty working
// directory: exit statuses, the bytes of both streams, and the files left
// behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "file_contents.h"
#include "support/bmp_fixtures.h"
#include "support/plane_text.h"

namespace {

// Wraps a text in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'. An empty text becomes '', which the shell
// still passes as an argument.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program in `cwd`; the streams are caught in `captures`, or
// standard output goes to `stdoutPath` when one is given.
ProgramRun RunProgram(const TempDir& cwd, const TempDir& captures,
                      const std::vector<std::string>& args, const std::string& stdoutPath = "") {
    // The program runs only if the change of folder worked, and the redirections added below apply
    // to it alone.
    std::string command = "cd " + Quote(cwd.Path("")) + " && " + Quote(TESSILO_CLI_PATH);
    for (const std::string& arg : args) command += " " + Quote(arg);
    const std::string out = stdoutPath.empty() ? captures.Path("out") : stdoutPath;
    command += " >" + Quote(out) + " 2>" + Quote(captures.Path("err"));
    const int raw = std::system(command.c_str());
    ProgramRun run;
    // std::system returns a wait status, from which the exit code has to be unpacked; -1 stands
    // for a shell that did not exit normally.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // Output sent elsewhere is not read back and out stays empty; reading /dev/full would give
    // zero bytes without end.
    if (stdoutPath.empty()) {
        const auto bytes = ReadBytes(out);
        run.out.assign(bytes.begin(), bytes.end());
    }
    const auto bytes = ReadBytes(captures.Path("err"));
    run.err.assign(bytes.begin(), bytes.end());
    return run;
}

class CliProgram : public ::testing::Test {
   protected:
    void SetUp() override {
        const TestPlane picture = PlaneFromText({
            ".....",
            ".###.",
            ".###.",
            ".....",
        });
        m_input = m_inputs.Write("in.bmp", BottomUpBmp(picture));
    }

    // Inputs, working directory and captured streams are kept apart, so a listing of m_cwd shows
    // just what the program left there.
    TempDir m_inputs;
    TempDir m_cwd;
    TempDir m_captures;
    std::string m_input;
};

TEST_F(CliProgram, WritesOnlyTheOutputFile) {
    const ProgramRun run = RunProgram(m_cwd, m_captures,
                                      {m_input, "--grey", "mono", "--bin", "batch", "--op",
                                       "shrink", "--output", "out.bmp", "--histogram"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // 6 black and 14 white pixels: y = 254 - 6 * 252 / 14 at level 0.
    EXPECT_EQ(run.out.substr(0, 17), "0 6 146\n1 0 254\n2");
    // The tail is 10 characters with both line breaks. Level 255 has the highest count, 14, so y =
    // 254 - 14 * 252 / 14 = 2.
    EXPECT_EQ(run.out.substr(run.out.size() - 10), "\n255 14 2\n");
    EXPECT_EQ(ListFolder(m_cwd.Path("")), std::vector<std::string>{"out.bmp"});
    EXPECT_EQ(ListFolder(m_inputs.Path("")), std::vector<std::string>{"in.bmp"});

    // The black block is two rows high, so each of its pixels lies on the edge and one shrink
    // removes it whole.
    const TestPlane shrunk = PlaneFromText({
        ".....",
        ".....",
        ".....",
        ".....",
    });
    EXPECT_EQ(ReadBytes(m_cwd.Path("out.bmp")), BottomUpBmp(shrunk));
}

TEST_F(CliProgram, LoaderMessageAloneOnStandardError) {
    // Replaces the picture under the same name, so m_input still points to it. A BMP file header
    // takes 14 bytes; 13 are one too few.
    m_inputs.Write("in.bmp", Bytes(13, 'B'));
    const ProgramRun run =
        RunProgram(m_cwd, m_captures, {m_input, "--grey", "mono", "--output", "out.bmp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "BMP File Header異常 1\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ListFolder(m_cwd.Path("")), std::vector<std::string>{});
}

TEST_F(CliProgram, ExitStatuses) {
    // 2 is a fault in the command line and 1 a failure while running. '--op' without '--bin' gives
    // 2 although the file is missing too, so the arguments are judged before the file.
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--version"}, 0},   {{"--help"}, 0}, {{"missing.bmp", "--op", "thin"}, 2},
        {{"missing.bmp"}, 1}, {{"."}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProgramRun run = RunProgram(m_cwd, m_captures, c.args);
        EXPECT_EQ(run.status, c.status);
        // Success has to write to standard output alone, failure to standard error alone.
        EXPECT_EQ(run.out.empty(), c.status != 0);
        EXPECT_EQ(run.err.empty(), c.status == 0);
        EXPECT_EQ(ListFolder(m_cwd.Path("")), std::vector<std::string>{});
    }
}

TEST_F(CliProgram, FullStandardOutputFails) {
    // Writing to /dev/full fails for lack of space, so the program has to notice the failed write
    // and not report success.
    const ProgramRun run =
        RunProgram(m_cwd, m_captures, {m_input, "--grey", "hls", "--histogram"}, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tessilo-cli: cannot write standard output\n");
}

}  // namespace
