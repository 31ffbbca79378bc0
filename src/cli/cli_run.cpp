/*
 * Carries one run of the tool from its arguments to an exit code. RunCliCommandLine deals with
 * usage errors, help and version, and hands the rest to RunCli, which loads the picture and then
 * either builds the comparison sheet or routes the grey, binarization and shape commands through
 * the document. The steps share state: results are picked up from the document's planes and from
 * the globals g_pGrey and g_geometry, so their order matters. Images are written before the
 * histogram is printed, and a failed write ends the run with a message on `err`.
 */
#include "cli/cli_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "cli/comparison_sheet.h"
#include "cli/console_host.h"
#include "cli/run_trace.h"
#include "cli/thinning_map.h"
#include "document/bmp_writer.h"
#include "document/regular_file.h"
#include "document/tessilo_doc.h"
#include "imaging/geometry.h"
#include "imaging/histogram.h"
#include "imaging/thinning_record.h"

namespace {

const char* const kHelp =
    "Converts a 24-bit BMP to grey, binarizes it and applies shape operations,\n"
    "exactly as the Tessilo window does.\n"
    "\n"
    "  --grey METHOD   grey conversion: mono, mono2, hls or hls2\n"
    "  --bin METHOD    binarization of the grey image: batch, local or hysteresis\n"
    "  --op OPERATION  shape operation on the binary image, in the order given:\n"
    "                  thin, thin2, shrink, expand or denoise (may repeat)\n"
    "  --output FILE   writes the last image produced as a 24-bit BMP\n"
    "  --histogram     prints the grey image's histogram: LEVEL COUNT Y per line\n"
    "  --trace         reports on standard error what each method decided\n"
    "  --sheet FILE    writes a PNG comparing every grey method with every\n"
    "                  binarization, each followed through the --op chain\n"
    "  --detail X,Y,W,H  with --sheet: every tile shows that region of the\n"
    "                  picture at 1:1 (X, Y its upper left corner, W x H its size)\n"
    "  --thinning-map FILE  writes a PNG of the image the last --op, a thinning,\n"
    "                  took, each pixel removed coloured by the sweep that removed it\n"
    "  --help          prints this text\n"
    "  --version       prints the version\n";

// Returns nothing on success and the system's reason otherwise. An existing file is emptied as
// soon as it is opened.
std::optional<std::string> WriteWholeFile(const std::string& path,
                                          const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return std::string(std::strerror(errno));
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped: if
        // 65536 of 100000 bytes are taken, the next call offers the remaining 34464.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A signal arrived before anything was written, so the same bytes are offered again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            return std::string(std::strerror(error));
        }
        written += static_cast<std::size_t>(n);
    }
    // A full disk may show itself only when the file is closed.
    if (::close(fd) != 0) return std::string(std::strerror(errno));
    return std::nullopt;
}

std::optional<std::string> WriteOutput(const std::string& path, const std::uint8_t* plane) {
    try {
        // The encoding finishes before WriteWholeFile opens the path, so running out of memory
        // there leaves an existing file untouched.
        return WriteWholeFile(path, EncodeBmp24(plane, g_geometry.width, g_geometry.height));
    } catch (const std::bad_alloc&) {
        return std::string("out of memory");
    }
}

void PrintHistogram(std::ostream& out) {
    // Reads the grey plane, so a grey command must have run. CheckCombination sees to that by
    // refusing --histogram without --grey.
    const LuminanceHistogram histogram =
        ComputeLuminanceHistogram(g_pGrey, g_geometry.width, g_geometry.height,
                                  g_geometry.bytesPerPixel, g_geometry.rowStride);
    const HistogramCurve curve = ComputeHistogramCurve(histogram);
    std::string text;
    for (std::int32_t level = 0; level < HISTOGRAM_SIZE; ++level) {
        text += std::to_string(level);
        text += ' ';
        text += std::to_string(histogram.counts[level]);
        text += ' ';
        // An empty curve has no heights to show, so "-" holds the column and each line keeps its
        // three fields.
        text += curve.empty ? std::string("-") : std::to_string(curve.y[level]);
        text += '\n';
    }
    out << text;
}

// A PNG the tool composed; a canvas too large to be drawn has no pixels.
std::optional<std::string> WriteComposed(const std::string& path, const CCanvas& canvas) {
    if (!canvas.Ok()) {
        return "the picture would be more than " + std::to_string(kLargestCanvasSide) +
               " pixels on a side, or there is no memory for it";
    }
    const std::string reason = canvas.WritePng(path);
    // WritePng signals success with an empty string, whereas the callers here expect no value at
    // all.
    if (reason.empty()) return std::nullopt;
    return reason;
}

int FinishOutput(std::ostream& out, std::ostream& err) {
    // Buffered text may fail only on the flush. The stream's state also remembers earlier failed
    // writes, so this one test covers all the output.
    out.flush();
    if (out) return kCliExitOk;
    err << "tessilo-cli: cannot write standard output\n";
    return kCliExitFailure;
}

}  // namespace

// Relies on a combination of options that CheckCombination accepted; it does not test again that,
// say, --bin comes with --grey.
int RunCli(const CliOptions& options, std::ostream& out, std::ostream& err) {
    // The loader refuses what it cannot open without a word; say why here.
    if (const auto refusal = WhyCannotOpen(options.input)) {
        err << "tessilo-cli: cannot open " << options.input << ": " << refusal->reason << '\n';
        return kCliExitFailure;
    }

    // Declared before the document that is given it, so it is destroyed after the document.
    CConsoleHost host(err);
    CTessiloDoc document(host);
    if (document.LoadBmpFile(options.input) != 1) {
        // The file changed between the probe and the load; a refusal without a
        // message must still not pass for success.
        if (!host.MessageShown()) {
            err << "tessilo-cli: cannot open " << options.input << ": cannot be read\n";
        }
        return kCliExitFailure;
    }
    // The commands paint the panes' surfaces, which must first take the new
    // image's size, as they do when the window shows a loaded file.
    document.ShowLoadedImage(options.input);

    if (options.sheet) {
        // This check has to wait until g_geometry describes the loaded picture. It is still a
        // usage error, hence the synopsis and the usage exit code.
        if (options.detail &&
            !ClipToPicture(*options.detail, g_geometry.width, g_geometry.height)) {
            err << "tessilo-cli: '--detail' region " << RegionText(*options.detail)
                << " lies outside the picture, which is " << g_geometry.width << " x "
                << g_geometry.height << " pixels\n"
                << kCliUsage << '\n';
            return kCliExitUsage;
        }
        const ComparisonSheet sheet =
            BuildComparisonSheet(document, options.opCommands, options.detail);
        if (const auto reason = WriteComposed(*options.sheet, sheet.image)) {
            err << "tessilo-cli: cannot write " << *options.sheet << ": " << *reason << '\n';
            return kCliExitFailure;
        }
        // The sheet replaces the chain, so nothing below runs for it.
        return FinishOutput(out, err);
    }

    const auto commands = CTessiloDoc::CommandMap();
    CRunTrace trace;
    // Follows the newest plane for --output. With no steps at all the original is written; after
    // --grey alone, the grey plane.
    const std::uint8_t* last = document.m_pOriginal;
    if (options.greyCommand) {
        if (options.trace) trace.BeforeGrey(document, *options.greyCommand);
        RouteCommand(document, commands, *options.greyCommand);
        last = g_pGrey;
    }
    if (options.binCommand) {
        if (options.trace) trace.BeforeBinarization(*options.binCommand);
        RouteCommand(document, commands, *options.binCommand);
        if (options.trace) trace.AfterBinarization(document, *options.binCommand);
        // The operations loop does not move `last` again: it counts on the shape commands leaving
        // their result in this same plane.
        last = document.m_pBinary;
    }
    const ImageGeometry& g = g_geometry;
    // Each side is widened before the multiplication, so the product is not formed in 32 bits.
    const auto pixels = static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height);
    // The map's planes are taken before the chain runs, so that a picture
    // too large for them fails before any work.
    std::vector<std::uint8_t> beforeMap;
    ThinningRecord mapRecord;
    if (options.thinningMap) {
        try {
            beforeMap.resize(static_cast<std::size_t>(g.planeSize));
            mapRecord.sweepOf.assign(pixels, 0);
        } catch (const std::bad_alloc&) {
            err << "tessilo-cli: cannot write " << *options.thinningMap << ": out of memory\n";
            return kCliExitFailure;
        }
    }
    for (std::size_t i = 0; i < options.opCommands.size(); ++i) {
        const std::int32_t command = options.opCommands[i];
        // True for the final operation only: with three operations, for i = 2.
        const bool mapped = options.thinningMap && i + 1 == options.opCommands.size();
        if (options.trace) trace.BeforeOperation();
        // Fresh in each round, so a trace covers its own operation alone. The last operation uses
        // mapRecord instead when a map is wanted, and that one record then serves both trace and
        // map.
        ThinningRecord traced;
        ThinningRecord& thinning = mapped ? mapRecord : traced;
        // Copied just before the last operation, so the map starts from what the earlier
        // operations left, not from the first binarization.
        if (mapped)
            std::copy(document.m_pBinary, document.m_pBinary + beforeMap.size(), beforeMap.begin());
        {
            // The sweeps report as they thin, so the operation runs once.
            std::optional<CThinningRecorder> recorder;
            // Only a thinning whose sweeps will be read gets a recorder. The enclosing block ends
            // the recorder's life before AfterOperation reads the record.
            if (ThinningCommand(command) && (options.trace || mapped)) recorder.emplace(thinning);
            RouteCommand(document, commands, command);
        }
        if (options.trace) trace.AfterOperation(document, command, thinning);
    }
    // Comes before the files are written, so a failed write does not cost the user the report.
    err << trace.Text();

    if (options.output) {
        if (const auto reason = WriteOutput(*options.output, last)) {
            err << "tessilo-cli: cannot write " << *options.output << ": " << *reason << '\n';
            return kCliExitFailure;
        }
    }
    if (options.thinningMap) {
        // By now m_pBinary holds the image after the last operation, which is set against the copy
        // taken before it.
        const ThinningMap map =
            BuildThinningMap(beforeMap.data(), document.m_pBinary, g, mapRecord);
        if (const auto reason = WriteComposed(*options.thinningMap, map.image)) {
            err << "tessilo-cli: cannot write " << *options.thinningMap << ": " << *reason << '\n';
            return kCliExitFailure;
        }
    }
    // Left to the end, so a run that failed to write a file prints no histogram.
    if (options.histogram) PrintHistogram(out);
    return FinishOutput(out, err);
}

int RunCliCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const CliParseResult parsed = ParseCliArguments(args);
    if (!parsed.Ok()) {
        // The particular fault comes first, then the synopsis. No file has been opened at this
        // point.
        err << "tessilo-cli: " << parsed.error << '\n' << kCliUsage << '\n';
        return kCliExitUsage;
    }
    switch (parsed.options.action) {
        case CliAction::Help:
            out << kCliUsage << "\n\n" << kHelp;
            // Help and version also go through FinishOutput, so text that could not be written
            // does not count as success.
            return FinishOutput(out, err);
        case CliAction::Version:
            out << kCliVersion << '\n';
            return FinishOutput(out, err);
        case CliAction::Run:
            break;
    }
    return RunCli(parsed.options, out, err);
}
