// The skill registry: which skill names a plan text may use, and which skill class each name
// makes. Every configuration links exactly one definition of CreateSkill, in its own registry
// file in this folder, as an ordered table compared whole and case-sensitively; the first equal
// name decides. Several names may make the same class.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ai {

class CHighSkill;

// A new default-constructed skill of the class registered for `name`, or null for a name that
// the configuration does not know. The name is a view, so that the plan reader can look it up
// where it stands in the plan text.
std::unique_ptr<CHighSkill> CreateSkill(std::string_view name);

// The building blocks of a registry file: a table of these, looked up with CreateFromTable.
// Plain data (string literals and function addresses), so a table needs no code at load time.
struct SkillRegistryEntry {
  std::string_view name;
  CHighSkill* (*create)();
};

template <typename Skill>
CHighSkill* CreateDefault() {
  return new Skill();
}

template <std::size_t Entries>
std::unique_ptr<CHighSkill> CreateFromTable(const SkillRegistryEntry (&table)[Entries],
                                            std::string_view name) {
  for (const SkillRegistryEntry& entry : table) {
    // Sizes first: most names are told apart by their length alone. Comparing sizes also means
    // a name with an embedded NUL never matches a shorter entry.
    if (name == entry.name) return std::unique_ptr<CHighSkill>(entry.create());
  }
  return nullptr;
}

}  // namespace ai
