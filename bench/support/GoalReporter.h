// GoalReporter: the console table of Google Benchmark, then the goals judged on the results.
// It also counts the runs that reported an error, which are correctness failures of ours.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "support/BenchOptions.h"
#include "support/Goals.h"

namespace aibench {

class GoalReporter : public benchmark::ConsoleReporter {
 public:
  explicit GoalReporter(const BenchOptions& options);

  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  int errors() const { return errors_; }

 private:
  struct Judgement {
    bool measured = false;
    bool met = false;
    double figure = 0;
    std::string detail;
  };

  // The median of a counter over the repetitions of a run; false when the run is missing.
  bool Median(const std::string& run, const std::string& counter, double& value) const;
  Judgement Judge(const Goal& goal) const;

  BenchOptions options_;
  int errors_ = 0;
  // Counter values by run name, then counter name, one value per repetition.
  std::map<std::string, std::map<std::string, std::vector<double>>> results_;
};

}  // namespace aibench
