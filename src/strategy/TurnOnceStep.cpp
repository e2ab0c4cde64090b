// turn-once: on the first planning request for which the host reports status 3, log the action
// and add Turn("75.0") at the end of the host's plan. Until then a request asks only for the
// status; afterwards it asks nothing. The plan text is read only on the request that acts.
#include "plan/CActionPlan.h"
#include "plan/PlanExchange.h"
#include "skills/CTurnHighSkill.h"
#include "strategy/PlanningContext.h"
#include "strategy/PlanningStep.h"

namespace ai {
namespace {

// Belongs to the loaded library, not to the instance: constant-initialised when the library is
// loaded and never reset. It is set before the plan text is read, so a request whose plan text
// is refused still counts as the one that acted.
bool actionTaken = false;

}  // namespace

void RunPlanningStep(const PlanningContext& context) {
  if (actionTaken) return;
  if (context.AskHostStatus() != kStatusReady) return;
  actionTaken = true;
  context.Log("Planning action ~!");
  CActionPlan& plan = context.Plan();
  ReadHostPlan(plan);

  CTurnHighSkill skill;
  skill.AddParam("75.0");
  plan.InsertSkill(&skill, -1);
}

}  // namespace ai
