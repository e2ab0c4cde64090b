// The planning step: the one piece of a planning request that differs between configurations.
// Each configuration compiles exactly one definition of it, in its own file in this folder.
//
// The step gets the working plan empty, in its context (PlanningContext.h). It reads the host's
// plan into it with ReadHostPlan (src/plan/PlanExchange.h) if and when it needs it, at most once
// and before it changes the plan, and changes the plan only through the plan's editing
// operations, which record the edit commands the host will receive. It may ask the host for its
// status, write to the host's log and read the world, all through the context. Whatever it
// raises ends the request without an answer.
#pragma once

namespace ai {

class PlanningContext;

void RunPlanningStep(const PlanningContext& context);

}  // namespace ai
