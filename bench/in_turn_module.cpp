#include "in_turn_module.h"

#include <chrono>

#include "bench_fixtures.h"
#include "bench_inputs.h"
#include "plane_operations.h"
#include "platform/row_sharing.h"

// The symbols the loader looks up, whatever the visibility the rest of the
// module has.
#define TESSILO_IN_TURN_ENTRY extern "C" __attribute__((visibility("default")))

TESSILO_IN_TURN_ENTRY int TessiloInTurnVersion() { return kInTurnVersion; }

TESSILO_IN_TURN_ENTRY const char* TessiloInTurnOperation(int index) {
    const auto operations = PlaneOperations();
    if (index < 0 || static_cast<std::size_t>(index) >= operations.size()) return nullptr;
    return operations[static_cast<std::size_t>(index)].name;
}

TESSILO_IN_TURN_ENTRY void* TessiloInTurnOpen(const char* name, const char* size) {
    const OperationCase* operation = FindPlaneOperation(name);
    const BenchSize* pictures = BenchSizeNamed(size);
    if (operation == nullptr || pictures == nullptr) return nullptr;
    return new OperationRun(ImagesFor(*pictures), *operation);
}

TESSILO_IN_TURN_ENTRY double TessiloInTurnRun(void* run, int oneThread) {
    auto& operation = *static_cast<OperationRun*>(run);
    if (operation.ChangesInput()) operation.Restore();
    KeepPassesOnCallingThread(oneThread != 0);
    const auto start = std::chrono::steady_clock::now();
    operation.Run();
    const std::chrono::duration<double, std::milli> taken =
        std::chrono::steady_clock::now() - start;
    KeepPassesOnCallingThread(false);
    return taken.count();
}

TESSILO_IN_TURN_ENTRY std::uint32_t TessiloInTurnChecksum(const void* run) {
    return static_cast<const OperationRun*>(run)->Checksum();
}

TESSILO_IN_TURN_ENTRY void TessiloInTurnClose(void* run) { delete static_cast<OperationRun*>(run); }
