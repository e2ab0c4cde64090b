/*
 * RunBenchmarkMain takes out its own flag, lets Google Benchmark parse the rest, registers the
 * benchmarks and runs them through a GoalReporter. The exit code depends on reported errors alone,
 * so a missed goal still returns 0.
 */
#include "support/BenchMain.h"

#include <cstring>

#include "support/GoalReporter.h"

#if defined(__SANITIZE_ADDRESS__)
#define AI_BENCH_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AI_BENCH_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

namespace aibench {
namespace {

#if defined(AI_BENCH_UNDER_ADDRESS_SANITIZER)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// Removes `--smoke` from the arguments, so that Google Benchmark sees only its own flags.
bool TakeSmokeFlag(int& argc, char** argv) {
  bool found = false;
  // The program name in argv[0] stays, and later arguments move down over removed ones: {bench,
  // --smoke, --x} becomes {bench, --x} with argc 2.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      found = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return found;
}

}  // namespace

benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* benchmark,
                                          const BenchOptions& options) {
  benchmark->UseManualTime()->Unit(benchmark::kMicrosecond);
  if (options.smoke) benchmark->Iterations(1);
  return benchmark;
}

int RunBenchmarkMain(int argc, char** argv, RegisterFunction registerBenchmarks) {
  BenchOptions options;
  options.smoke = TakeSmokeFlag(argc, argv);
  if (options.smoke && kUnderAddressSanitizer) options.largestSize = 10000;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The callback receives the options, so both the smoke flag and the size cap must be settled
  // first.
  registerBenchmarks(options);
  GoalReporter reporter(options);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.errors() > 0 ? 1 : 0;
}

}  // namespace aibench
