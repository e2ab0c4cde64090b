// `ai-host run SCENARIO`: plays a scenario against a plug-in and traces every call.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

#include "host/loading/PluginLocator.h"
#include "host/scenario/ScenarioLoader.h"

namespace aihost {

struct RunOptions {
  std::string scenario;
  std::string plugin;  // overrides the scenario's; empty: take the scenario's
  std::string trace = "text";
  std::string report;      // where to write the HTML report; empty: none
  int wholePlanEvery = 0;  // the trace shows the whole plan after every this many cycles too
  std::uint64_t maxScenarioSize = kDefaultScenarioSizeLimit;  // bytes
};

// Adds the subcommand and its help to `app`.
CLI::App* AddRunCommand(CLI::App& app, RunOptions& options, const PluginLocator& locator);

int RunScenario(const RunOptions& options, const PluginLocator& locator);

}  // namespace aihost
