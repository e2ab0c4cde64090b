// The planning step: the one piece of a planning request that differs between configurations.
// Each configuration compiles exactly one definition of it, in its own file in this folder.
#pragma once

namespace ai {

class CPlugin;

void RunPlanningStep(CPlugin& plugin);

}  // namespace ai
