// What `ai-host test` found for one scenario, as its child process reported it.
#pragma once

#include <string>

namespace aihost {

enum class ScenarioResult { Passed, Missed, Error };

struct ScenarioVerdict {
  std::string file;
  ScenarioResult result = ScenarioResult::Error;
  std::string output;  // the child's lines: its status line and, for a miss, what came
  double seconds = 0.0;
};

}  // namespace aihost
