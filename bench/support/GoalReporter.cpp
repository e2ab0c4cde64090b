/*
 * ReportRuns prints the usual table and collects each successful run's counters under its name;
 * Finalize then judges the registered goals against them. Judge reduces every run to a median and
 * combines the medians according to the goal's kind. A run with an error is counted but adds no
 * values, and a smoke run ends with a summary in place of judgements.
 */
#include "support/GoalReporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace aibench {
namespace {

// This key must match the names listed in Goal::runs, so only the function name and arguments
// enter it: "CStack/Append" with "100" gives "CStack/Append/100".
std::string RunKey(const benchmark::BenchmarkReporter::Run& run) {
  const benchmark::BenchmarkName& name = run.run_name;
  return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

// The format must consume exactly one double. Text beyond 63 characters would be cut off.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string LimitText(const Goal& goal) {
  switch (goal.kind) {
    case Goal::Kind::AtMost: return "<= " + Format("%g", goal.limit);
    case Goal::Kind::FlatWithin: return "<= " + Format("%g", goal.limit);
    case Goal::Kind::AtLeast: return ">= " + Format("%g", goal.limit);
    case Goal::Kind::AllAtMost: return "<= " + Format("%g", goal.limit);
  }
  return std::string();
}

}  // namespace

GoalReporter::GoalReporter(const BenchOptions& options)
    : benchmark::ConsoleReporter(benchmark::ConsoleReporter::OO_Tabular), options_(options) {}

void GoalReporter::ReportRuns(const std::vector<Run>& runs) {
  benchmark::ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) {
      ++errors_;
      continue;
    }
    // Single runs, one per repetition; or, when only aggregates are reported, their median.
    const bool single = run.run_type == Run::RT_Iteration;
    if (!single && run.aggregate_name != "median") continue;
    auto& counters = results_[RunKey(run)];
    for (const auto& counter : run.counters) counters[counter.first].push_back(counter.second);
  }
}

bool GoalReporter::Median(const std::string& run, const std::string& counter, double& value) const {
  const auto found = results_.find(run);
  if (found == results_.end()) return false;
  const auto values = found->second.find(counter);
  if (values == found->second.end() || values->second.empty()) return false;
  // The values are sorted in a copy, which leaves the stored results in arrival order.
  std::vector<double> sorted = values->second;
  std::sort(sorted.begin(), sorted.end());
  // An even count takes the upper of the two middle values: for 1, 2, 3, 4 the index is 2 and the
  // result 3.
  value = sorted[sorted.size() / 2];
  return true;
}

GoalReporter::Judgement GoalReporter::Judge(const Goal& goal) const {
  Judgement judgement;
  std::vector<double> values;
  for (const std::string& run : goal.runs) {
    double value = 0;
    // One missing run or counter leaves the whole goal unmeasured, and Finalize then skips it.
    if (!Median(run, goal.counter, value)) return judgement;
    values.push_back(value);
    if (!judgement.detail.empty()) judgement.detail += ", ";
    judgement.detail += Format("%.4g", value);
  }
  if (values.empty()) return judgement;
  judgement.measured = true;
  switch (goal.kind) {
    case Goal::Kind::AtMost:
      // Only the first run counts for this kind. The detail is cleared because it would merely
      // repeat the figure.
      judgement.figure = values.front();
      judgement.met = judgement.figure <= goal.limit;
      judgement.detail.clear();
      break;
    case Goal::Kind::AtLeast:
      judgement.figure = values.front();
      judgement.met = judgement.figure >= goal.limit;
      judgement.detail.clear();
      break;
    case Goal::Kind::AllAtMost:
      // Judging the largest value covers every run, since the others cannot exceed it.
      judgement.figure = *std::max_element(values.begin(), values.end());
      judgement.met = judgement.figure <= goal.limit;
      judgement.detail = goal.counter + " by size: " + judgement.detail;
      break;
    case Goal::Kind::FlatWithin: {
      const auto range = std::minmax_element(values.begin(), values.end());
      // Medians of 2, 3 and 2.5 give 3 / 2 = 1.5, which meets a limit of 1.6. A smallest value of
      // zero or less allows no ratio, so the figure is 0 and the goal is not met.
      judgement.figure = *range.first > 0 ? *range.second / *range.first : 0;
      judgement.met = *range.first > 0 && judgement.figure <= goal.limit;
      judgement.detail = goal.counter + " by size: " + judgement.detail;
      break;
    }
  }
  return judgement;
}

void GoalReporter::Finalize() {
  benchmark::ConsoleReporter::Finalize();
  std::ostream& out = GetOutputStream();
  if (options_.smoke) {
    out << "\nSmoke run (one pass each, correctness only): " << errors_ << " error(s); goals not "
        << "judged.\n";
    return;
  }
  out << "\nGoals (median over repetitions)\n";
  for (const Goal& goal : AllGoals()) {
    const Judgement judgement = Judge(goal);
    if (!judgement.measured) continue;  // its runs were filtered out
    std::string figure = goal.counter;
    // The prefix tells the reader that the figure is derived from several runs, not one counter
    // value.
    if (goal.kind == Goal::Kind::FlatWithin) figure = "max/min " + goal.counter;
    if (goal.kind == Goal::Kind::AllAtMost) figure = "max " + goal.counter;
    out << "  " << (judgement.met ? "met     " : "NOT MET ") << goal.title << ": " << figure << " "
        << Format("%.3g", judgement.figure) << " (goal " << LimitText(goal) << ")";
    if (!judgement.detail.empty()) out << " [" << judgement.detail << "]";
    out << "\n";
  }
  if (errors_ > 0) out << errors_ << " benchmark(s) reported an error.\n";
}

}  // namespace aibench
