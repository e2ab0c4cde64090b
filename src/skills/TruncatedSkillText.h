// Raised when a plan text ends in the middle of a skill: after the first character of a name but
// before its "(", before a parameter list's first quote or ")", inside a quoted parameter
// (also right after its closing quote), or within the two characters after a separator. A plan
// cut short is refused as a whole rather than half-read as if it were complete.
#pragma once

#include <stdexcept>

namespace ai {

class TruncatedSkillText : public std::runtime_error {
 public:
  TruncatedSkillText() : std::runtime_error("Plan text ends in the middle of a skill.") {}
};

}  // namespace ai
