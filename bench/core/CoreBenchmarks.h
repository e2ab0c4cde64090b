// The benchmark groups of the core binary.
#pragma once

#include "support/BenchOptions.h"

namespace aibench {

void RegisterCStackBenchmarks(const BenchOptions& options);
void RegisterTextReaderBenchmarks(const BenchOptions& options);

}  // namespace aibench
