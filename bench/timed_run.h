// One timed step of the benchmark table on planes of its own, as both
// tessilo_bench and the in-turn module (in_turn_module.cpp) run it: put
// back what the step changes, run it, and say what it left.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string_view>

class TimedRun {
   public:
    virtual ~TimedRun() = default;
    // Whether a run changes what the next one reads, which Restore then
    // puts back, untimed, so that every run does the same work.
    virtual bool ChangesInput() const = 0;
    virtual void Restore() = 0;
    virtual void Run() = 0;
    // Of what the last run left, as the table's checksum column reports it.
    virtual std::uint32_t Checksum() const = 0;
};

// A step that changes nothing that its next run reads.
class ReadOnlyRun : public TimedRun {
   public:
    bool ChangesInput() const final { return false; }
    void Restore() final {}
};

// Times runs of `run` for a benchmark, each restored first where it needs.
inline void TimeRuns(benchmark::State& state, TimedRun& run) {
    for (auto _ : state) {
        if (run.ChangesInput()) {
            state.PauseTiming();
            run.Restore();
            state.ResumeTiming();
        }
        run.Run();
        benchmark::ClobberMemory();
    }
}

// The case of that name in a table of cases with names, or null.
template <class Case>
const Case* FindNamed(std::span<const Case> table, std::string_view name) {
    for (const Case& entry : table) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}
