// `ai-host compare SCENARIO --plugin A --plugin B`: plays one scenario against two plug-ins (two
// versions of a step) and shows the first cycle where their calls or edit texts differ, and how
// many cycles differ.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "host/loading/PluginLocator.h"

namespace aihost {

struct CompareOptions {
  std::string scenario;
  std::vector<std::string> plugins;  // exactly two
  std::string report;                // where to write the side-by-side page; empty: none
};

CLI::App* AddCompareCommand(CLI::App& app, CompareOptions& options, const PluginLocator& locator);

// 0 when no cycle differs, 1 when one does or on an error.
int CompareScenario(const CompareOptions& options, const PluginLocator& locator);

}  // namespace aihost
