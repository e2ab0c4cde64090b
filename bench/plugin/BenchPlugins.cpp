/*
 * Fills one static list from the included entries on first call.
 */
#include "plugin/BenchPlugins.h"

namespace aibench {

const std::vector<BenchPlugin>& BenchPlugins() {
  static const std::vector<BenchPlugin> plugins = {
#include "BenchPlugins.inc"
  };
  return plugins;
}

}  // namespace aibench
