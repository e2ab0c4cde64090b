// Benchmarks of the host plan library (include/ai/host_plan.h), through its C interface.
#include "hostplan/HostPlanBenchmarks.h"
#include "support/BenchMain.h"

namespace {

void RegisterAll(const aibench::BenchOptions& options) {
  aibench::RegisterApplyEditsBenchmarks(options);
  aibench::RegisterSetTextBenchmarks(options);
}

}  // namespace

int main(int argc, char** argv) { return aibench::RunBenchmarkMain(argc, argv, RegisterAll); }
