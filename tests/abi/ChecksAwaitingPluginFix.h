// The protocol checks that today's plug-ins are known to fail, read from
// tests/abi/checks-awaiting-plugin-fix.txt when the build is configured.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

inline const std::vector<std::string>& ChecksAwaitingPluginFix() {
  static const std::vector<std::string> names = {
#include "ChecksAwaitingPluginFix.inc"
  };
  return names;
}

inline bool AwaitsPluginFix(const std::string& check) {
  const auto& names = ChecksAwaitingPluginFix();
  return std::find(names.begin(), names.end(), check) != names.end();
}
