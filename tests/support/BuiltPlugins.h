// The plug-ins this build made, by configuration name.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct BuiltPlugin {
  std::string configuration;
  std::string path;
};

// Shown in test names and failure messages instead of the bytes of the struct.
inline void PrintTo(const BuiltPlugin& plugin, std::ostream* out) { *out << plugin.configuration; }

const std::vector<BuiltPlugin>& BuiltPlugins();
// The path of one configuration's plug-in, or empty when this build did not make it (a build of
// one configuration only); tests of other configurations then skip.
std::string BuiltPluginPath(const std::string& configuration);
// Names for INSTANTIATE_TEST_SUITE_P: "lstest-once" becomes "lstest_once".
std::string TestNameOf(const std::string& configuration);
