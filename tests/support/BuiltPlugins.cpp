/*
 * Compiles the included plug-in entries into one shared static list, which path lookups scan for
 * an exact name.
 */
#include "support/BuiltPlugins.h"

#include <algorithm>

const std::vector<BuiltPlugin>& BuiltPlugins() {
  static const std::vector<BuiltPlugin> plugins = {
#include "BuiltPlugins.inc"
  };
  return plugins;
}

std::string BuiltPluginPath(const std::string& configuration) {
  for (const BuiltPlugin& plugin : BuiltPlugins()) {
    if (plugin.configuration == configuration) return plugin.path;
  }
  return {};
}

std::string TestNameOf(const std::string& configuration) {
  std::string name = configuration;
  // GoogleTest accepts only letters, digits and underscores in parameterized test names.
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}
