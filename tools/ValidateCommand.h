// `ai-host validate PLUGIN`: runs the protocol checks against a plug-in.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "host/loading/PluginLocator.h"

namespace aihost {

struct ValidateOptions {
  std::string plugin;
  bool list = false;
  std::vector<std::string> include;
  std::vector<std::string> exclude;
  std::uint64_t seed = 0;
  bool seedGiven = false;
  bool json = false;
  bool inProcess = false;
  bool memcheck = false;
  double timeoutSeconds = 10.0;
  std::string report;  // where to write the HTML check table; empty: none
};

CLI::App* AddValidateCommand(CLI::App& app, ValidateOptions& options, const PluginLocator& locator);

int Validate(const ValidateOptions& options, const PluginLocator& locator);

}  // namespace aihost
