/*
 * Gathers benchmark results into rows and prints them as one Markdown table at the end. The
 * library calls ReportContext first, ReportRuns as results come in and Finalize last, with m_rows
 * carrying the results between them. A one-thread twin is a row of its own until Finalize folds it
 * into the line of the operation it belongs to. Progress goes to the error stream, so that the
 * output stream receives the table alone.
 */
#include "table_reporter.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ostream>

namespace {

double ToMilliseconds(double value, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond:
            return value / 1e6;
        case benchmark::kMicrosecond:
            return value / 1e3;
        case benchmark::kMillisecond:
            return value;
        case benchmark::kSecond:
            return value * 1e3;
    }
    return value;
}

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Zero-padded to eight digits, so 255 gives "000000ff".
std::string Hex32(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08" PRIx32, value);
    return text;
}

}  // namespace

bool CTableReporter::ReportContext(const Context& context) {
    PrintBasicContext(&GetErrorStream(), context);
    // True tells the library to go on and run the benchmarks.
    return true;
}

CTableReporter::Row& CTableReporter::RowFor(const std::string& name) {
    // Split at the last slash, as operation names may hold one themselves:
    // "ThinToStable/local/12MP" gives "ThinToStable/local" and "12MP".
    const std::size_t slash = name.rfind('/');
    const std::string operation = slash == std::string::npos ? name : name.substr(0, slash);
    const std::string size = slash == std::string::npos ? "" : name.substr(slash + 1);
    for (Row& row : m_rows) {
        if (row.operation == operation && row.size == size) return row;
    }
    m_rows.push_back(Row{operation, size, {}, -1, {}, {}});
    return m_rows.back();
}

// Unlike RowFor, adds no row when there is no match, but returns null.
const CTableReporter::Row* CTableReporter::Find(const std::string& operation,
                                                const std::string& size) const {
    for (const Row& row : m_rows) {
        if (row.operation == operation && row.size == size) return &row;
    }
    return nullptr;
}

// Prefers the library's own median; a negative medianTime means that none came. Otherwise it is
// taken from the single times: 4, 1, 3, 2 sort to 1, 2, 3, 4 and give (2 + 3) / 2 = 2.5. The
// result is -1 when there are no times, which callers show as a blank ratio or twin cell.
double CTableReporter::Median(const Row& row) {
    if (row.medianTime >= 0) return row.medianTime;
    if (row.times.empty()) return -1;
    std::vector<double> sorted = row.times;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

void CTableReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        Row& row = RowFor(run.run_name.function_name);
        // Set ahead of the error check, so that a failed row keeps its place in the table too.
        row.order = static_cast<std::int64_t>(run.family_index);
        if (run.error_occurred) {
            row.error = run.error_message;
            continue;
        }
        const double time = ToMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median") row.medianTime = time;
            // Means, deviations and the like stop here, so they never mix with the single times.
            continue;
        }
        row.times.push_back(time);
        const auto checksum = run.counters.find("checksum");
        // Counters are doubles, which hold every 32-bit value exactly, so checksums can be
        // compared and cast back without loss.
        if (checksum != run.counters.end()) row.checksums.push_back(checksum->second.value);
        GetErrorStream() << "  " << run.run_name.function_name << "  " << Format("%.3f ms", time)
                         << std::endl;
    }
}

void CTableReporter::Finalize() {
    std::ostream& out = GetOutputStream();
    // Repetitions may come interleaved in any order; the table keeps the
    // order the benchmarks were registered in.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const Row& a, const Row& b) { return a.order < b.order; });
    const bool oneThreadToo = std::any_of(m_rows.begin(), m_rows.end(), IsOneThreadTwin);
    out << "| operation | size | median ms | × memcpy | × two-core floor | × fread | "
        << (oneThreadToo ? "one-thread ms | × one thread | " : "") << "checksum |\n"
        << "|---|---|---:|---:|---:|---:|" << (oneThreadToo ? "---:|---:|" : "") << "---|\n";
    for (const Row& row : m_rows) {
        if (IsOneThreadTwin(row)) continue;
        out << "| " << row.operation << " | " << row.size << " | ";
        if (!row.error.empty()) {
            // The message takes the median's cell, and the empty cells after it fill the row up to
            // the header's 7 columns, or 9 with the one-thread pair.
            out << "error: " << row.error << (oneThreadToo ? " | | | | | | |\n" : " | | | | |\n");
            continue;
        }
        const double time = Median(row);
        const bool readsFile = row.operation == "LoadBmpFile" || row.operation == "Floor/Fread";
        out << Format("%.3f", time) << " | " << RatioTo(time, "Floor/Memcpy", row.size) << " | "
            << RatioTo(time, "Floor/Memcpy2", row.size) << " | "
            << (readsFile ? RatioTo(time, "Floor/Fread", row.size) : "") << " | ";
        const Row* twin = Find(kOneThreadPrefix + row.operation, row.size);
        if (oneThreadToo) {
            // A twin that is missing or failed gets -1, which leaves both of its cells blank.
            const double twinTime = twin != nullptr && twin->error.empty() ? Median(*twin) : -1;
            out << (twinTime > 0 ? Format("%.3f", twinTime) : "") << " | "
                << (twinTime > 0 ? Format("%.2f", time / twinTime) : "") << " | ";
        }
        // The one-thread twin must leave the same bytes as the shared pass.
        std::vector<double> checksums = row.checksums;
        if (twin != nullptr) {
            checksums.insert(checksums.end(), twin->checksums.begin(), twin->checksums.end());
        }
        if (!checksums.empty()) {
            const bool agree = std::all_of(checksums.begin(), checksums.end(),
                                           [&](double c) { return c == checksums.front(); });
            out << (agree ? Hex32(static_cast<std::uint32_t>(checksums.front())) : "varies");
        }
        out << " |\n";
    }
    out.flush();
}

bool CTableReporter::IsOneThreadTwin(const Row& row) {
    // A search from position 0 backwards can match only at the very start of the name.
    return row.operation.rfind(kOneThreadPrefix, 0) == 0;
}

// Compares with the floor measured at the same size: 12 ms over a floor of 4 ms gives "3.00".
// Empty when either time is missing or zero, which also rules out a division by zero.
std::string CTableReporter::RatioTo(double time, const std::string& floor,
                                    const std::string& size) const {
    const Row* floorRow = Find(floor, size);
    const double floorTime = floorRow != nullptr ? Median(*floorRow) : -1;
    return time > 0 && floorTime > 0 ? Format("%.2f", time / floorTime) : "";
}
