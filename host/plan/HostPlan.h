// The host's own action plan, and its text form: the skill texts in plan order, joined with ", ".
#pragma once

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

}  // namespace aihost
