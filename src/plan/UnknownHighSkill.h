// Raised when a plan text names a skill that the configuration's skill registry does not know.
// The planning request ends there and the host gets no edit text for it.
#pragma once

#include <stdexcept>

namespace ai {

class UnknownHighSkill : public std::runtime_error {
 public:
  UnknownHighSkill() : std::runtime_error("Unknown high skill.") {}
};

}  // namespace ai
