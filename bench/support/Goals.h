// The performance goals, each stated over the results of named benchmark runs. Benchmarks add
// the goals they measure when they register; the goal reporter judges them after the runs.
#pragma once

#include <string>
#include <vector>

namespace aibench {

struct Goal {
  enum class Kind {
    // The counter of the one run is at most `limit` (for "x_floor": within limit times the floor).
    AtMost,
    // The counter is flat over the runs: the largest value over the smallest is at most `limit`.
    FlatWithin,
    // The counter of the one run is at least `limit`.
    AtLeast,
    // The counter of every run is at most `limit` (the largest is the figure).
    AllAtMost,
  };

  std::string title;
  Kind kind = Kind::AtMost;
  // Run names as Google Benchmark builds them from the name and the argument, without the time
  // suffix: "CStack/Append/100".
  std::vector<std::string> runs;
  std::string counter;
  double limit = 0;
};

void AddGoal(Goal goal);
const std::vector<Goal>& AllGoals();

}  // namespace aibench
