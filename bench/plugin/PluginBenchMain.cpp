// Benchmarks through the entry point of the built plug-ins, with a host that answers at once.
#include "plugin/PluginBenchmarks.h"
#include "support/BenchMain.h"

namespace {

void RegisterAll(const aibench::BenchOptions& options) {
  aibench::RegisterWorldRefreshBenchmarks(options);
  aibench::RegisterPlanningRequestBenchmarks(options);
}

}  // namespace

int main(int argc, char** argv) { return aibench::RunBenchmarkMain(argc, argv, RegisterAll); }
