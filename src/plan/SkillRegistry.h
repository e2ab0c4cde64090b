// The skill registry: which skill names a plan text may use, and which skill class each name
// makes. Every configuration links exactly one definition of CreateSkill, in its own registry
// file in this folder, as an ordered table compared whole and case-sensitively; the first equal
// name decides. Several names may make the same class.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace ai {

class CHighSkill;

// A new default-constructed skill of the class registered for `name`, or null for a name that
// the configuration does not know. The name is a view, so that the plan reader can look it up
// where it stands in the plan text.
std::unique_ptr<CHighSkill> CreateSkill(std::string_view name);

// The building blocks of a registry file: a constexpr table of these, looked up with
// CreateFromTable<table>.
// Plain data (string literals and function addresses), so a table needs no code at load time.
struct SkillRegistryEntry {
  std::string_view name;
  CHighSkill* (*create)();
};

template <typename Skill>
CHighSkill* CreateDefault() {
  return new Skill();
}

// Whether `name` is the registry name `fixed`, whose length N is known when compiling.
template <std::size_t N>
bool IsRegistryName(std::string_view name, const char* fixed) noexcept {
  return name.size() == N && std::memcmp(name.data(), fixed, N) == 0;
}

// The table's entries compared in order, the first equal name deciding. Written as a fold over
// the entries of a table given at compile time rather than as a loop over it: each compare then
// has its name's length and characters as constants, so it becomes a length test and a few
// word compares in place, instead of a length load and a call to memcmp per entry.
template <const auto& Table, std::size_t... Entry>
CHighSkill* (*FindInTable(std::string_view name, std::index_sequence<Entry...>) noexcept)() {
  CHighSkill* (*create)() = nullptr;
  (void)((IsRegistryName<Table[Entry].name.size()>(name, Table[Entry].name.data()) &&
          ((create = Table[Entry].create), true)) ||
         ...);
  return create;
}

// Sizes first: most names are told apart by their length alone. Comparing sizes also means a
// name with an embedded NUL never matches a shorter entry.
template <const auto& Table>
std::unique_ptr<CHighSkill> CreateFromTable(std::string_view name) {
  constexpr std::size_t kEntries = sizeof Table / sizeof Table[0];
  CHighSkill* (*create)() = FindInTable<Table>(name, std::make_index_sequence<kEntries>());
  return std::unique_ptr<CHighSkill>(create != nullptr ? create() : nullptr);
}

}  // namespace ai
