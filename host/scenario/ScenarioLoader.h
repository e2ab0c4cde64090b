// Reads a scenario from its TOML file.
#pragma once

#include <cstdint>
#include <string>

#include "host/scenario/Scenario.h"

namespace aihost {

// The largest scenario file read unless asked for more (ai-host run --max-scenario-size): far
// above any scenario written by hand or generated for a long match, far below what would make
// reading one a danger to the machine.
constexpr std::uintmax_t kDefaultScenarioSizeLimit = std::uintmax_t{64} * 1024 * 1024;

// Raises ScenarioError for a file that is missing, not a regular file (a folder, a FIFO, a
// device), larger than `sizeLimit` bytes, unreadable, or too large for the memory there is; for
// a TOML syntax error, an unknown key, a value of the wrong type or range, a malformed plan text
// and a NUL in a plan text or the plug-in's path.
Scenario LoadScenario(const std::string& path,
                      std::uintmax_t sizeLimit = kDefaultScenarioSizeLimit);
// The file's text, with the same checks and messages as LoadScenario.
std::string ReadScenarioFile(const std::string& path,
                             std::uintmax_t sizeLimit = kDefaultScenarioSizeLimit);
// The same from text, with `path` used in the messages.
Scenario ParseScenario(const std::string& text, const std::string& path);

}  // namespace aihost
