/*
 * Builds the help paragraph from the locator's own candidates for the placeholder NAME, and leaves
 * out the list of configurations when there are none.
 */
#include "LocatorHelp.h"

namespace aihost {

std::string LocatorHelp(const PluginLocator& locator) {
  std::string text = "A configuration name is looked up, in this order, in:\n";
  const auto candidates = locator.Candidates("NAME");
  // Needs at least two candidates, the installed tree's first.
  text += "  " + candidates[0].string() + "   (installed tree)\n";
  text += "  " + candidates[1].string() + "   (build tree)\n";
  text +=
      "Anything with a '/' or ending in .so or .dll is a path: that file, made absolute "
      "(never looked up in the library search path).\n";
  std::string names;
  for (const std::string& name : locator.configurations())
    names += (names.empty() ? "" : ", ") + name;
  if (!names.empty()) text += "Configurations: " + names + ".\n";
  return text;
}

}  // namespace aihost
