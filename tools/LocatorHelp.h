// The help text that says where configuration names are looked up, with the actual paths.
#pragma once

#include <string>

#include "host/loading/PluginLocator.h"

namespace aihost {

std::string LocatorHelp(const PluginLocator& locator);

}  // namespace aihost
