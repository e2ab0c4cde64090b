// lstest-on-status: on every planning request for which the host reports status 3, add
// LSTest("start", "100.0") at the end of the host's plan. No state is kept between requests.
#include "plan/CActionPlan.h"
#include "plan/PlanExchange.h"
#include "skills/CLSTestHighSkill.h"
#include "strategy/PlanningContext.h"
#include "strategy/PlanningStep.h"

namespace ai {

void RunPlanningStep(const PlanningContext& context) {
  CActionPlan& plan = context.Plan();
  ReadHostPlan(plan);
  if (context.AskHostStatus() != kStatusReady) return;

  CLSTestHighSkill skill;
  skill.AddParam("start");
  skill.AddParam("100.0");
  plan.InsertSkill(&skill, -1);
}

}  // namespace ai
