// The main of every benchmark binary: our flags, registration, the goal reporter, the exit code.
#pragma once

#include <benchmark/benchmark.h>

#include "support/BenchOptions.h"

namespace aibench {

using RegisterFunction = void (*)(const BenchOptions& options);

// Understands `--smoke` besides the Google Benchmark flags, registers the benchmarks, runs them
// and reports every result with its floor and the goals at the end. Returns 1 when a benchmark
// reported an error (a correctness check failed), 0 otherwise.
int RunBenchmarkMain(int argc, char** argv, RegisterFunction registerBenchmarks);

// Applies what every benchmark of ours shares: manual time (each times its own operation and its
// floor), and in a smoke run a single pass.
benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* benchmark,
                                          const BenchOptions& options);

}  // namespace aibench
