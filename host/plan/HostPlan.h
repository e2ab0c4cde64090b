// The host's own action plan, and its text form: the skill texts in plan order, joined with ", ".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/plan/HostSkill.h"

namespace aihost {

using HostPlan = std::vector<HostSkill>;

// `GoToPoint("1.5", "-2"), Kick("10")`; the empty plan is the empty text.
std::string WritePlanText(const HostPlan& plan);

// Reads a plan text written by a person or a plug-in. Between two skills, and around the whole
// list, blanks, tabs and line ends are allowed, with at most one comma among them; inside a skill
// the form is exact (see HostSkillTextReader). Raises SkillTextError with the offset.
HostPlan ReadPlanText(std::string_view text);

// What reading a plan text found out about the text beside its skills.
struct PlanTextShape {
  // The text is already the canonical one: WritePlanText of its skills would give it back.
  bool canonical = true;
  // The length of the canonical text of its skills.
  std::size_t canonicalLength = 0;
};

// Reads a plan text as ReadPlanText does, each skill into the empty skill that `placeNext` puts
// at the end of the caller's plan.
PlanTextShape ReadPlanSkills(std::string_view text, const std::function<HostSkill&()>& placeNext);

}  // namespace aihost
