#include "host/plan/HostPlan.h"

#include "host/plan/HostSkillTextReader.h"

namespace aihost {

std::string WritePlanText(const HostPlan& plan) {
  std::string text;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    if (i > 0) text += ", ";
    text += WriteSkill(plan[i]);
  }
  return text;
}

HostPlan ReadPlanText(std::string_view text) {
  HostSkillTextReader reader(text);
  HostPlan plan;
  reader.SkipWhitespace();
  while (!reader.AtEnd()) {
    plan.push_back(reader.ReadSkill());
    reader.SkipWhitespace();
    if (reader.Accept(",")) {
      reader.SkipWhitespace();
      if (reader.AtEnd()) reader.Fail("expected a skill after ',', but the text ends");
    }
  }
  return plan;
}

}  // namespace aihost
