// Reads a scenario from its TOML file.
#pragma once

#include <string>

#include "host/scenario/Scenario.h"

namespace aihost {

// Raises ScenarioError for a missing or unreadable file, a TOML syntax error, an unknown key, a
// value of the wrong type or range, and a malformed plan text.
Scenario LoadScenario(const std::string& path);
// The file's text, with the same checks and messages as LoadScenario.
std::string ReadScenarioFile(const std::string& path);
// The same from text, with `path` used in the messages.
Scenario ParseScenario(const std::string& text, const std::string& path);

}  // namespace aihost
