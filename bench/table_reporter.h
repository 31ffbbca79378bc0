// A reporter that keeps quiet while the suite runs (one progress line a
// benchmark on the error stream) and at the end prints one Markdown table:
// each benchmark's median real time, its ratios to Floor/Memcpy (one thread)
// and Floor/Memcpy2 (the copy shared between two threads) of the same
// picture size measured in the same run, for the loader also the ratio to
// Floor/Fread, and the checksum of its output ("varies" when repetitions
// disagree, which means the operation is not deterministic). Where the suite
// timed one-thread twins (OneThread/NAME), each row also shows its twin's
// median and its own time as a multiple of it, and the twin's checksums
// count among the row's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

// The name prefix of a benchmark's one-thread twin.
inline constexpr const char* kOneThreadPrefix = "OneThread/";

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
    static bool IsOneThreadTwin(const Row& row);
    // time / the median of `floor` at `size`, formatted; empty without one.
    std::string RatioTo(double time, const std::string& floor, const std::string& size) const;

    std::vector<Row> m_rows;
};
