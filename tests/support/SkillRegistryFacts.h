// The skill registries as cmake/AiConfigurations.cmake declares them with ai_skill_registry: the
// names each knows, in look-up order, and the skill whose class each name makes. The build writes
// them into SkillRegistryFacts.inc, so that the registry tests and the reader's oracle hold the
// registries to that one declaration instead of writing the names again.
#pragma once

#include <string>
#include <vector>

namespace aitest {

struct RegistryEntry {
  std::string name;
  std::string skill;  // the skill whose class the name makes (CSkillHighSkill)
};

struct RegistryFacts {
  std::string source;  // the registry's source, relative to src/
  std::vector<RegistryEntry> entries;
};

inline const std::vector<RegistryFacts>& DeclaredRegistries() {
  static const std::vector<RegistryFacts> all = {
#include "SkillRegistryFacts.inc"
  };
  return all;
}

// The registry declared for this source; an empty one (no entries) for a source declared nowhere.
inline const RegistryFacts& RegistryFactsOf(const std::string& source) {
  static const RegistryFacts none;
  for (const RegistryFacts& registry : DeclaredRegistries()) {
    if (registry.source == source) return registry;
  }
  return none;
}

// Names the registry must refuse: those only other registries know, near misses of its own (in
// another case, a character short or over, with a space or a NUL after), and the empty name.
inline std::vector<std::string> NamesUnknownTo(const RegistryFacts& registry) {
  std::vector<std::string> own;
  for (const RegistryEntry& entry : registry.entries) own.push_back(entry.name);
  std::vector<std::string> candidates = {"", "Dribble"};
  for (const RegistryFacts& other : DeclaredRegistries()) {
    for (const RegistryEntry& entry : other.entries) candidates.push_back(entry.name);
  }
  for (const std::string& name : own) {
    std::string lower = name;
    std::string upper = name;
    for (char& c : lower) c = static_cast<char>(c | 0x20);
    for (char& c : upper) c = static_cast<char>(c & ~0x20);
    candidates.insert(candidates.end(), {lower, upper, name.substr(0, name.size() - 1), name + "s",
                                         name + " ", name + std::string(1, '\0')});
  }
  std::vector<std::string> unknown;
  for (const std::string& candidate : candidates) {
    bool known = false;
    for (const std::string& name : own) known = known || candidate == name;
    if (!known) unknown.push_back(candidate);
  }
  return unknown;
}

}  // namespace aitest
