/*
 * Converts plans to and from text, leaving the form of a single skill to AppendSkill and the skill
 * reader, and the spacing between skills to ReadPlanWith.
 */
#include "host/plan/HostPlan.h"

#include <utility>

#include "host/plan/HostSkillTextReader.h"

namespace aihost {

std::string WritePlanText(const HostPlan& plan) {
  // The empty plan is set apart because size() - 1 would wrap around; three skills need 4 bytes of
  // separators.
  std::size_t length = plan.empty() ? 0 : 2 * (plan.size() - 1);
  for (const HostSkill& skill : plan) length += WrittenLength(skill);
  std::string text;
  text.reserve(length);
  for (std::size_t i = 0; i < plan.size(); ++i) {
    if (i > 0) text += ", ";
    AppendSkill(text, plan[i]);
  }
  return text;
}

PlanTextShape ReadPlanSkills(std::string_view text, const std::function<HostSkill&()>& placeNext) {
  // The place is made before its skill is read, so after an error the caller's plan still holds
  // that last entry.
  return ReadPlanWith(
      text, [&placeNext](HostSkillTextReader& reader) { reader.ReadSkillInto(placeNext()); });
}

HostPlan ReadPlanText(std::string_view text) {
  HostPlan plan;
  ReadPlanSkills(text, [&plan]() -> HostSkill& { return plan.emplace_back(); });
  return plan;
}

}  // namespace aihost
