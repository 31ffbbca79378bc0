// A reporter that keeps quiet while the suite runs (one progress line a
// benchmark on the error stream) and at the end prints one Markdown table:
// each benchmark's median real time, its ratio to Floor/Memcpy of the same
// picture size measured in the same run, for the loader also the ratio to
// Floor/Fread, and the checksum of its output ("varies" when repetitions
// disagree, which means the operation is not deterministic).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

class CTableReporter final : public benchmark::BenchmarkReporter {
   public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

   private:
    struct Row {
        std::string operation;      // the name without its size
        std::string size;           // "12MP"
        std::vector<double> times;  // milliseconds, one per repetition
        double medianTime = -1;     // from the median aggregate when there is one
        std::vector<double> checksums;
        std::string error;
        std::int64_t order = 0;  // where the benchmark was registered
    };

    Row& RowFor(const std::string& name);
    const Row* Find(const std::string& operation, const std::string& size) const;
    static double Median(const Row& row);

    std::vector<Row> m_rows;
};
