// The benchmark groups of the entry-point binary.
#pragma once

#include "support/BenchOptions.h"

namespace aibench {

void RegisterWorldRefreshBenchmarks(const BenchOptions& options);
void RegisterPlanningRequestBenchmarks(const BenchOptions& options);

}  // namespace aibench
