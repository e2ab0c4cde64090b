// The planning step: the one piece of a planning request that differs between configurations.
// Each configuration compiles exactly one definition of it, in its own file in this folder.
//
// The step gets the working plan empty. It reads the host's plan into it with ReadHostPlan
// (src/plan/PlanExchange.h) if and when it needs it, at most once and before it changes the plan,
// and changes the plan only through the plan's editing operations, which record the edit
// commands the host will receive. It may ask the host for its status (HostStatus.h) and write to
// the host's log (CPlugin::Log). Whatever it raises ends the request without an answer.
#pragma once

namespace ai {

class CActionPlan;
class CPlugin;

void RunPlanningStep(CPlugin& plugin, CActionPlan& plan);

}  // namespace ai
