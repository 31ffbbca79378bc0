// The image operations that the benchmarks time one at a time, each on the
// picture it is measured on, as the document would call it: g_geometry and
// g_pGrey set, input and output planes of the image; and the luminance
// histogram of the grey plane. tessilo_bench registers a row for each, and
// the in-turn module (in_turn_module.cpp) runs them by name.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bench_fixtures.h"
#include "imaging/histogram.h"
#include "timed_run.h"

enum class Input { Photo, Grey, Median, Local, Text };

struct OperationCase {
    const char* name;
    Input input;
    // Thinning changes its first plane; it is restored, untimed, before each run.
    bool changesInput;
    std::int32_t (*run)(std::uint8_t* input, std::uint8_t* output);
};

// In the order of the table's rows.
std::span<const OperationCase> PlaneOperations();

// One operation on the pictures of one size, with planes of its own: the
// input as every run starts from it, and the output, which starts as the
// input, so that an operation in place (WhitenBorder) works on the picture
// too.
class OperationRun final : public TimedRun {
   public:
    OperationRun(const BenchImages& images, const OperationCase& operation);
    ~OperationRun() override;
    OperationRun(const OperationRun&) = delete;
    OperationRun& operator=(const OperationRun&) = delete;

    bool ChangesInput() const override { return m_operation.changesInput; }
    void Restore() override;
    // The operation once, on the planes as they are.
    void Run() override;
    // Of the output, and of the input too where the operation changes it.
    std::uint32_t Checksum() const override;

   private:
    const BenchImages& m_images;
    const OperationCase& m_operation;
    const std::vector<std::uint8_t>& m_pristine;
    std::vector<std::uint8_t> m_input;
    std::vector<std::uint8_t> m_output;
};

// The luminance histogram of the grey plane, which changes nothing.
class HistogramRun final : public ReadOnlyRun {
   public:
    // Its row of the table.
    static constexpr const char* kName = "ComputeLuminanceHistogram";

    explicit HistogramRun(const BenchImages& images) : m_images(images) {}

    void Run() override;
    // Of the counts and of the curve drawn from them.
    std::uint32_t Checksum() const override;

   private:
    const BenchImages& m_images;
    LuminanceHistogram m_histogram{};
};
