// The kinds of planning request the configurations make, each with the work it does (which is
// also what its floor does). Shared by the benchmarks and the callgrind workload.
//
// - lstest-on-status acts on every request with status 3: it reads the plan and inserts LSTest.
// - lstest-once acts on the first request after loading; later requests only read the plan.
// - turn-once acts on the first request with status 3 (status, log line, plan, insert); later
//   requests send an empty edit text and nothing else, so their plan size does not matter.
#pragma once

#include <string>
#include <vector>

#include "plugin/PlanningFloor.h"

namespace aibench {

enum class Moment { EveryRequest, FirstRequest, LaterRequest };

struct RequestKind {
  std::string name;
  std::string configuration;
  Moment moment;
  PlanningFloor::Request work;
  // Whether its cost depends on the plan (it reads the plan text).
  bool scalesWithPlan;
};

const std::vector<RequestKind>& RequestKinds();

// The kind a configuration makes on every request once it is past its first: the steady state
// of a match. Null for an unknown configuration.
const RequestKind* SteadyRequestKind(const std::string& configuration);

}  // namespace aibench
