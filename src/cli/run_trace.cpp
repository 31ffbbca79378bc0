/*
 * Collects the facts of a run as text, one line each, in the order its methods are called. The
 * caller brackets each step: measurements of what a step will use are taken before it, pixel
 * counts after it, once the binary plane holds the result. All lines pass through Fact, and the
 * only other state is the running number of the operation.
 */
#include "cli/run_trace.h"

#include <string_view>

#include "cli/cli_options.h"
#include "document/tessilo_doc.h"
#include "framework/command_ids.h"
#include "imaging/binarize.h"
#include "imaging/geometry.h"
#include "imaging/grey.h"
#include "imaging/thinning.h"

namespace {

std::string Percent(std::int64_t part, std::int64_t whole) {
    // Hundredths of a percent, rounded down, in integers so every machine
    // prints the same digits.
    const std::int64_t hundredths = whole == 0 ? 0 : part * 10000 / whole;
    // A single digit needs a leading zero: 6012 of 120000 gives 501 hundredths, printed as 5.01%,
    // not 5.1%. An empty whole prints 0.00%.
    const std::string fraction = std::to_string(hundredths % 100);
    return std::to_string(hundredths / 100) + "." + (fraction.size() < 2 ? "0" : "") + fraction +
           "%";
}

std::string Step(std::string_view kind, std::int32_t command) {
    return std::string(kind) + " " + std::string(CommandName(command));
}

}  // namespace

void CRunTrace::Fact(const std::string& step, const std::string& fact) {
    m_text += step + ": " + fact + "\n";
}

void CRunTrace::BeforeGrey(const CTessiloDoc& document, std::int32_t command) {
    const bool mono2 = command == ID_MONO2;
    // Only these two methods have a stretch to report; other grey commands add no line.
    if (!mono2 && command != ID_HLS2) return;
    const StretchSpan span =
        mono2 ? MeasureMono2Span(document.m_pOriginal) : MeasureHls2Span(document.m_pOriginal);
    const std::string step = Step("grey", command);
    const char sum = mono2 ? 'S' : 'W';
    // The std::string is needed here: a char added to a bare literal would be pointer arithmetic,
    // not text.
    Fact(step, sum + std::string("min ") + std::to_string(span.smallest));
    Fact(step, sum + std::string("max ") + std::to_string(span.largest));
    Fact(step, "range " + std::to_string(span.range));
}

void CRunTrace::BeforeBinarization(std::int32_t command) {
    // Other binarizations get no threshold line, only the black share afterwards.
    if (command == ID_BIN_BATCH)
        Fact(Step("bin", command), "threshold " + std::to_string(BatchThreshold()));
}

void CRunTrace::AfterBinarization(const CTessiloDoc& document, std::int32_t command) {
    BlackShare(Step("bin", command), document.m_pBinary);
}

// Must be called once for each operation, before its AfterOperation, which prints the number; the
// first call makes it 1.
void CRunTrace::BeforeOperation() { ++m_operations; }

void CRunTrace::AfterOperation(const CTessiloDoc& document, std::int32_t command,
                               const ThinningRecord& thinning) {
    const std::string step =
        "op " + std::to_string(m_operations) + " " + std::string(CommandName(command));
    // An operation whose record has no sweeps adds nothing here and reports its black share alone.
    ThinningCounts(step, thinning);
    BlackShare(step, document.m_pBinary);
}

void CRunTrace::BlackShare(const std::string& step, const std::uint8_t* plane) {
    const ImageGeometry& g = g_geometry;
    std::int64_t black = 0;
    for (std::int32_t row = 0; row < g.height; ++row) {
        // Each row starts from its stride, so filler bytes at the end of a row are never counted.
        const std::uint8_t* pixel = plane + static_cast<std::size_t>(row) * g.rowStride;
        for (std::int32_t column = 0; column < g.width; ++column, pixel += g.bytesPerPixel) {
            // Looks at the red byte alone, which suffices on a two-level plane whose three bytes
            // are equal. The comparison adds 1 or 0.
            black += pixel[2] == kBlack;
        }
    }
    // Widened before multiplying, so the pixel total of a large picture does not overflow.
    const std::int64_t total = static_cast<std::int64_t>(g.width) * g.height;
    Fact(step, "black " + std::to_string(black) + " of " + std::to_string(total) + " pixels (" +
                   Percent(black, total) + ")");
}

void CRunTrace::ThinningCounts(const std::string& step, const ThinningRecord& thinning) {
    // Sweeps and passes are stored from 0 and printed from 1. Each sweep prints its passes first
    // and then their sum, and a sweep that removed nothing is still listed.
    for (std::size_t sweep = 0; sweep < thinning.removed.size(); ++sweep) {
        const std::string name = "sweep " + std::to_string(sweep + 1);
        std::int32_t removed = 0;
        for (std::int32_t pass = 0; pass < kThinPasses; ++pass) {
            const std::int32_t count = thinning.removed[sweep][static_cast<std::size_t>(pass)];
            Fact(step,
                 name + " pass " + std::to_string(pass + 1) + " removed " + std::to_string(count));
            removed += count;
        }
        Fact(step, name + " removed " + std::to_string(removed));
    }
}
