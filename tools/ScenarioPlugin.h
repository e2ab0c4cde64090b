// The library a scenario command loads: --plugin, or else the scenario's own `plugin`.
#pragma once

#include <string>

#include "host/loading/PluginLocator.h"
#include "host/scenario/Scenario.h"

namespace aihost {

// --plugin (relative to the working folder) before the scenario's (relative to the scenario's
// folder); raises ScenarioError naming where the unusable name came from.
std::string ChoosePlugin(const std::string& pluginOption, const Scenario& scenario,
                         const PluginLocator& locator);

// "file:line", or the file alone when the line is unknown.
std::string Located(const std::string& file, int line);

}  // namespace aihost
