// `ai-host validate PLUGIN`: runs the protocol checks against a plug-in.
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/loading/PluginLocator.h"
#include "host/validation/ValidationCheck.h"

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
  // Child processes at the same time; 0: one a core.
  std::size_t jobs = 0;
  // The checks up to this level decide SUCCESS; those above it are reported only.
  CheckLevel level = CheckLevel::Contract;
  std::string report;  // where to write the HTML check table; empty: none
  // Windows: the one check (or step) a child program runs for its parent, which reads the
  // verdict on its standard output (hidden --child-check NAME); empty: a normal run.
  std::string childCheck;
};

CLI::App* AddValidateCommand(CLI::App& app, ValidateOptions& options, const PluginLocator& locator);

int Validate(const ValidateOptions& options, const PluginLocator& locator);

}  // namespace aihost
