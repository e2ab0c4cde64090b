// CNamedSkill: a skill of any name, so that host-check can hold the host's plan in the plug-in's
// own CActionPlan whatever skill names the host keeps, and write edit texts exactly as a plug-in
// does (the plan's edit log and the skill text writer).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "skills/CHighSkill.h"

namespace hostcheck {

class CNamedSkill : public ai::CHighSkill {
 public:
  explicit CNamedSkill(std::string skillName, const std::vector<std::string>& texts = {})
      : name(std::move(skillName)) {
    for (const std::string& text : texts) AddParam(text);
  }

  std::string GetName() const override { return name; }
  ai::CHighSkill* Clone() const override { return new CNamedSkill(*this); }

  std::string name;
};

}  // namespace hostcheck
