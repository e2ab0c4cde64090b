// `ai-host test --update`: writes what came in each cycle into the scenario as its expectations
// (snapshot testing: approve once, checked after). Only the values that changed are rewritten, in
// place, so that the file's comments, layout and every other value stay as they were; a cycle
// that states no expectation gets its edit text, its plan and its log lines, after its own keys.
#pragma once

#include <string>
#include <vector>

#include "host/scenario/Expectation.h"
#include "host/scenario/Scenario.h"

namespace aihost {

struct ScenarioUpdate {
  std::string text;  // the new file content
  int changed = 0;   // expectations rewritten or added
};

// `text` is the file `scenario` was read from; `observed` holds one entry per cycle.
ScenarioUpdate UpdateScenario(const std::string& text, const Scenario& scenario,
                              const std::vector<CycleObservation>& observed);

}  // namespace aihost
