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

std::string Hex32(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08" PRIx32, value);
    return text;
}

}  // namespace

bool CTableReporter::ReportContext(const Context& context) {
    PrintBasicContext(&GetErrorStream(), context);
    return true;
}

CTableReporter::Row& CTableReporter::RowFor(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::string operation = slash == std::string::npos ? name : name.substr(0, slash);
    const std::string size = slash == std::string::npos ? "" : name.substr(slash + 1);
    for (Row& row : m_rows) {
        if (row.operation == operation && row.size == size) return row;
    }
    m_rows.push_back(Row{operation, size, {}, -1, {}, {}});
    return m_rows.back();
}

const CTableReporter::Row* CTableReporter::Find(const std::string& operation,
                                                const std::string& size) const {
    for (const Row& row : m_rows) {
        if (row.operation == operation && row.size == size) return &row;
    }
    return nullptr;
}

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
        row.order = static_cast<std::int64_t>(run.family_index);
        if (run.error_occurred) {
            row.error = run.error_message;
            continue;
        }
        const double time = ToMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median") row.medianTime = time;
            continue;
        }
        row.times.push_back(time);
        const auto checksum = run.counters.find("checksum");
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
    out << "| operation | size | median ms | × memcpy | × fread | checksum |\n"
        << "|---|---|---:|---:|---:|---|\n";
    for (const Row& row : m_rows) {
        out << "| " << row.operation << " | " << row.size << " | ";
        if (!row.error.empty()) {
            out << "error: " << row.error << " | | | |\n";
            continue;
        }
        const double time = Median(row);
        const Row* memcpyRow = Find("Floor/Memcpy", row.size);
        const Row* freadRow = Find("Floor/Fread", row.size);
        const double memcpyTime = memcpyRow != nullptr ? Median(*memcpyRow) : -1;
        const double freadTime = freadRow != nullptr ? Median(*freadRow) : -1;
        const bool readsFile = row.operation == "LoadBmpFile" || row.operation == "Floor/Fread";
        out << Format("%.3f", time) << " | "
            << (memcpyTime > 0 ? Format("%.2f", time / memcpyTime) : "") << " | "
            << (readsFile && freadTime > 0 ? Format("%.2f", time / freadTime) : "") << " | ";
        if (!row.checksums.empty()) {
            const bool agree = std::all_of(row.checksums.begin(), row.checksums.end(),
                                           [&](double c) { return c == row.checksums.front(); });
            out << (agree ? Hex32(static_cast<std::uint32_t>(row.checksums.front())) : "varies");
        }
        out << " |\n";
    }
    out.flush();
}
