// The benchmark families, registered per picture size in the order the table
// lists them: the floors first, so every later row can be read as a ratio.
#pragma once

#include "bench_inputs.h"

void RegisterFloorBenchmarks(const BenchSize& size);
void RegisterImagingBenchmarks(const BenchSize& size);
void RegisterDocumentBenchmarks(const BenchSize& size);
