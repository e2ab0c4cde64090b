#include "host/plan/HostSkill.h"

namespace aihost {

std::string WriteSkill(const HostSkill& skill) {
  std::string text = skill.name + "(";
  for (std::size_t i = 0; i < skill.params.size(); ++i) {
    if (i > 0) text += ", ";
    text += '"';
    for (const char c : skill.params[i]) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  text += ')';
  return text;
}

}  // namespace aihost
