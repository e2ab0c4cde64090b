// One skill of the host's own action plan: a name and its text parameters.
#pragma once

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

}  // namespace aihost
