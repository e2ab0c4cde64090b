#include "strategy/PlanningStep.h"

namespace ai {

void RunPlanningStep(CPlugin&) {}

}  // namespace ai
