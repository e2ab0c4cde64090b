// One scenario of `ai-host test`, played in this process: the verdict printed on stdout (a status
// line, then each missed expectation with what came), and the exit status that tells the parent
// which verdict it was.
#pragma once

#include <string>

#include "host/loading/PluginLocator.h"

namespace aihost {

// The exit status of a child whose scenario ran to its end and missed an expectation; 0 means
// every expectation was met (or, under --update, written), anything else an error.
constexpr int kExitMissed = 3;

int TestScenario(const std::string& file, const std::string& pluginOption, bool update,
                 const PluginLocator& locator);

}  // namespace aihost
