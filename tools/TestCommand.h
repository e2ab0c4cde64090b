// `ai-host test SCENARIO|FOLDER...`: plays each scenario, checks its expectations and says which
// were missed; with --junit also as JUnit XML for CI, with --update writes what came as the
// expectations. Each scenario runs in a child process of its own (this program again, with the
// hidden option --one), so that scenarios run in parallel and a crash ends only its scenario.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "host/loading/PluginLocator.h"

namespace aihost {

struct TestOptions {
  std::vector<std::string> inputs;  // scenario files and folders
  std::string plugin;               // overrides each scenario's; empty: each takes its own
  std::string junit;                // where to write JUnit XML; empty: none
  int jobs = 0;                     // scenarios at once; 0: one per core
  bool update = false;
  bool one = false;  // hidden: this process plays the one scenario in `inputs` itself
};

CLI::App* AddTestCommand(CLI::App& app, TestOptions& options, const PluginLocator& locator);

// `self` is the path of this program, run again for each scenario.
int RunTests(const TestOptions& options, const PluginLocator& locator, const std::string& self);

}  // namespace aihost
