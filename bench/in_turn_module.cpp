#include "in_turn_module.h"

#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "bench_fixtures.h"
#include "bench_inputs.h"
#include "document_commands.h"
#include "plane_operations.h"
#include "platform/row_sharing.h"

// The symbols the loader looks up, whatever the visibility the rest of the
// module has.
#define TESSILO_IN_TURN_ENTRY extern "C" __attribute__((visibility("default")))

TESSILO_IN_TURN_ENTRY int TessiloInTurnVersion() { return kInTurnVersion; }

namespace {

// A step of the table by name, and how to open it on a size's pictures.
struct Step {
    const char* name;
    std::function<std::unique_ptr<TimedRun>(const BenchImages&)> open;
};

// In the order of the table: the image operations, the histogram, the
// paints of the panes and the document commands.
const std::vector<Step>& Steps() {
    static const std::vector<Step> steps = [] {
        std::vector<Step> all;
        for (const OperationCase& operation : PlaneOperations()) {
            all.push_back({operation.name, [&operation](const BenchImages& images) {
                               return std::unique_ptr<TimedRun>(
                                   std::make_unique<OperationRun>(images, operation));
                           }});
        }
        all.push_back({HistogramRun::kName, [](const BenchImages& images) {
                           return std::unique_ptr<TimedRun>(std::make_unique<HistogramRun>(images));
                       }});
        for (const bool left : {true, false}) {
            all.push_back({PaintRun::NameOf(left), [left](const BenchImages& images) {
                               return std::unique_ptr<TimedRun>(
                                   std::make_unique<PaintRun>(images, left));
                           }});
        }
        for (const CommandCase& command : DocumentCommands()) {
            all.push_back({command.name, [&command](const BenchImages& images) {
                               return std::unique_ptr<TimedRun>(CommandRun::Open(images, command));
                           }});
        }
        return all;
    }();
    return steps;
}

}  // namespace

TESSILO_IN_TURN_ENTRY const char* TessiloInTurnOperation(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= Steps().size()) return nullptr;
    return Steps()[static_cast<std::size_t>(index)].name;
}

TESSILO_IN_TURN_ENTRY void* TessiloInTurnOpen(const char* name, const char* size) {
    const BenchSize* pictures = BenchSizeNamed(size);
    const Step* step = FindNamed(std::span<const Step>(Steps()), name);
    if (pictures == nullptr || step == nullptr) return nullptr;
    // No exception leaves the module: pictures too large for the memory
    // there is are refused like an unknown size.
    try {
        return step->open(ImagesFor(*pictures)).release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

TESSILO_IN_TURN_ENTRY double TessiloInTurnRun(void* run, int oneThread) {
    auto& step = *static_cast<TimedRun*>(run);
    if (step.ChangesInput()) step.Restore();
    KeepPassesOnCallingThread(oneThread != 0);
    const auto start = std::chrono::steady_clock::now();
    step.Run();
    const std::chrono::duration<double, std::milli> taken =
        std::chrono::steady_clock::now() - start;
    KeepPassesOnCallingThread(false);
    return taken.count();
}

TESSILO_IN_TURN_ENTRY std::uint32_t TessiloInTurnChecksum(const void* run) {
    return static_cast<const TimedRun*>(run)->Checksum();
}

TESSILO_IN_TURN_ENTRY void TessiloInTurnClose(void* run) { delete static_cast<TimedRun*>(run); }
