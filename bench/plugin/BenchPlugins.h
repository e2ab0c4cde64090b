// The plug-ins this build made, by configuration name, for the benchmarks that load them.
#pragma once

#include <string>
#include <vector>

namespace aibench {

struct BenchPlugin {
  std::string configuration;
  std::string path;
};

const std::vector<BenchPlugin>& BenchPlugins();

}  // namespace aibench
