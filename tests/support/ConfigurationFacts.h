// What each declared configuration's planning step does, as cmake/AiConfigurations.cmake states
// it next to the configuration's line: the build writes the list into ConfigurationFacts.inc, so
// that every suite (and the fuzz model) knows a new configuration without being edited.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace aitest {

struct ConfigurationFacts {
  std::string name;
  bool modelled;              // false: the line states no facts; the rest is not to be read
  std::string insertedSkill;  // its text form, as the insert command carries it
  std::int32_t insertIndex;   // -1: at the end; 0: in front
  bool asksStatus;            // false: acts whatever the status (and never asks for it)
  std::int32_t actingStatus;  // the status it acts on, when it asks
  bool once;                  // at most once per library load
  bool readsFirst;            // false: reads the plan only on the request that acts
  std::string logLine;        // sent when it acts; empty: none
  std::string registry;       // the registry's source, relative to src/
  std::vector<std::string> knownSkills;
  bool testOnly;

  // A status the host can report to make the step act (or not act).
  std::int32_t StatusThatActs() const { return asksStatus ? actingStatus : 3; }
  std::int32_t StatusThatIdles() const { return asksStatus ? actingStatus + 1 : 0; }
};

// Shown in test names and failure messages instead of the bytes of the struct.
inline void PrintTo(const ConfigurationFacts& facts, std::ostream* out) { *out << facts.name; }

inline const std::vector<ConfigurationFacts>& DeclaredConfigurations() {
  static const std::vector<ConfigurationFacts> all = {
#include "ConfigurationFacts.inc"
  };
  return all;
}

// The facts of one configuration, or null for a plug-in that is not in the list (a test-only
// plug-in added with ai_add_plugin alone).
inline const ConfigurationFacts* FactsOf(const std::string& name) {
  for (const ConfigurationFacts& facts : DeclaredConfigurations()) {
    if (facts.name == name) return &facts;
  }
  return nullptr;
}

// The facts of a configuration whose line states what its step does, or null.
inline const ConfigurationFacts* ModelledFactsOf(const std::string& name) {
  const ConfigurationFacts* facts = FactsOf(name);
  return facts != nullptr && facts->modelled ? facts : nullptr;
}

inline std::vector<ConfigurationFacts> ModelledConfigurations() {
  std::vector<ConfigurationFacts> modelled;
  for (const ConfigurationFacts& facts : DeclaredConfigurations()) {
    if (facts.modelled) modelled.push_back(facts);
  }
  return modelled;
}

}  // namespace aitest
