// The benchmark groups of the host plan library's binary.
#pragma once

#include "support/BenchOptions.h"

namespace aibench {

void RegisterApplyEditsBenchmarks(const BenchOptions& options);
void RegisterSetTextBenchmarks(const BenchOptions& options);

}  // namespace aibench
