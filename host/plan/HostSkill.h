// One skill of the host's own action plan: a name and its text parameters.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace aihost {

struct HostSkill {
  std::string name;
  std::vector<std::string> params;

  bool operator==(const HostSkill& other) const {
    return name == other.name && params == other.params;
  }
  bool operator!=(const HostSkill& other) const { return !(*this == other); }
};

// The skill text form `Name("p1", "p2")`: every double quote inside a parameter is doubled, and
// ", " stands between two parameters.
std::string WriteSkill(const HostSkill& skill);

// Appends the skill text form to `text`, in runs (a parameter up to its next double quote at
// once), without allocating when `text` already has room for WrittenLength(skill) more bytes.
void AppendSkill(std::string& text, const HostSkill& skill);

// The length of WriteSkill(skill), counted without writing it.
std::size_t WrittenLength(const HostSkill& skill);

}  // namespace aihost
