#include "in_turn_module.h"

#include <chrono>
#include <new>

#include "bench_fixtures.h"
#include "bench_inputs.h"
#include "document_commands.h"
#include "plane_operations.h"
#include "platform/row_sharing.h"

// The symbols the loader looks up, whatever the visibility the rest of the
// module has.
#define TESSILO_IN_TURN_ENTRY extern "C" __attribute__((visibility("default")))

TESSILO_IN_TURN_ENTRY int TessiloInTurnVersion() { return kInTurnVersion; }

TESSILO_IN_TURN_ENTRY const char* TessiloInTurnOperation(int index) {
    if (index < 0) return nullptr;
    const auto operations = PlaneOperations();
    const auto commands = DocumentCommands();
    auto at = static_cast<std::size_t>(index);
    if (at < operations.size()) return operations[at].name;
    at -= operations.size();
    return at < commands.size() ? commands[at].name : nullptr;
}

TESSILO_IN_TURN_ENTRY void* TessiloInTurnOpen(const char* name, const char* size) {
    const BenchSize* pictures = BenchSizeNamed(size);
    if (pictures == nullptr) return nullptr;
    // No exception leaves the module: pictures too large for the memory
    // there is are refused like an unknown size.
    try {
        if (const OperationCase* operation = FindNamed(PlaneOperations(), name)) {
            return static_cast<TimedRun*>(new OperationRun(ImagesFor(*pictures), *operation));
        }
        if (const CommandCase* command = FindNamed(DocumentCommands(), name)) {
            return static_cast<TimedRun*>(
                CommandRun::Open(ImagesFor(*pictures), *command).release());
        }
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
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
