// Benchmarks of the plug-in's internals, linked from its core.
#include "core/CoreBenchmarks.h"
#include "support/BenchMain.h"

namespace {

void RegisterAll(const aibench::BenchOptions& options) {
  aibench::RegisterCStackBenchmarks(options);
  aibench::RegisterTextReaderBenchmarks(options);
}

}  // namespace

int main(int argc, char** argv) { return aibench::RunBenchmarkMain(argc, argv, RegisterAll); }
