// The entry points of the in-turn module: a shared object that holds one
// build's image operations with the benchmarks' pictures, so that
// tessilo_in_turn can load two builds of it into one process and time them
// in turn (in_turn.cpp). Plain C names, looked up by dlsym.
#pragma once

#include <cstdint>

extern "C" {

// Raised whenever an entry point changes, so that a module of another kind
// is refused instead of called wrongly.
inline constexpr int kInTurnVersion = 1;
int TessiloInTurnVersion();

// The name of step `index` of the benchmark table that the module runs, in
// the table's order (the image operations, the histogram, the paints of the
// panes and the document commands), or null past the last.
const char* TessiloInTurnOperation(int index);

// The step `name` on the benchmarks' pictures of `size` ("1MP", "12MP", or
// "48MP"), which are made on first use; null when either is unknown or the
// memory is short. The paints and the document commands share the module's
// surfaces: one of them open at a time.
void* TessiloInTurnOpen(const char* name, const char* size);

// Runs it once, its input restored first, with every pass on the calling
// thread when `oneThread` is not 0; returns the milliseconds of the run alone.
double TessiloInTurnRun(void* run, int oneThread);

// The checksum of what the last run left, as the benchmark table reports it.
std::uint32_t TessiloInTurnChecksum(const void* run);

void TessiloInTurnClose(void* run);
}
