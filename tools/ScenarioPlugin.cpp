/*
 * Settles which library a scenario uses: a --plugin that does not resolve is an error, with no
 * fallback to the scenario's own name. Each LocateError is rethrown as a ScenarioError, so callers
 * catch one type.
 */
#include "ScenarioPlugin.h"

#include <filesystem>

namespace aihost {

std::string Located(const std::string& file, int line) {
  if (line <= 0) return file;
  return file + ":" + std::to_string(line);
}

std::string ChoosePlugin(const std::string& pluginOption, const Scenario& scenario,
                         const PluginLocator& locator) {
  if (!pluginOption.empty()) {
    try {
      return locator.Resolve(pluginOption);
    } catch (const LocateError& error) {
      throw ScenarioError(std::string("--plugin: ") + error.what());
    }
  }
  if (scenario.plugin.empty()) {
    throw ScenarioError(scenario.file +
                        ": names no plug-in; add plugin = \"lstest-once\" (a "
                        "configuration or a library path) to it, or pass --plugin");
  }
  try {
    // "tests/a.toml" gives the base folder "tests", so the result does not depend on the working
    // folder.
    return locator.Resolve(scenario.plugin, std::filesystem::path(scenario.file).parent_path());
  } catch (const LocateError& error) {
    throw ScenarioError(Located(scenario.file, scenario.pluginLine) +
                        ": 'plugin': " + error.what());
  }
}

}  // namespace aihost
