/*
 * Pairs the cycles of two recordings by position and marks where the runs part. CompareRuns makes
 * one entry per position up to the longer recording's length, counts the differing entries and
 * keeps the index of the first. CallsOnlyHere is separate from that pass: it takes two call lists
 * and finds the calls outside their common run.
 */
#include "host/trace/RunComparison.h"

#include <algorithm>

namespace aihost {
namespace {

// The host plan is not compared. Edit texts include their outcome, so the same text applied in one
// run and rejected in the other differs.
bool SameDecisions(const RecordedCycle& a, const RecordedCycle& b) {
  return a.calls == b.calls && a.editTexts == b.editTexts;
}

ComparedCycle CompareCycle(const RunRecording& a, const RunRecording& b, std::size_t index) {
  ComparedCycle cycle;
  if (index < a.cycles.size()) cycle.a = a.cycles[index];
  if (index < b.cycles.size()) cycle.b = b.cycles[index];
  // The index is below the longer recording's length, so at least one side is set.
  const RecordedCycle& either = cycle.a ? *cycle.a : *cycle.b;
  cycle.number = either.number;
  cycle.line = either.line;
  cycle.note = either.note;
  cycle.differs = !cycle.a || !cycle.b || !SameDecisions(*cycle.a, *cycle.b);
  return cycle;
}

}  // namespace

std::vector<bool> CallsOnlyHere(const std::vector<std::string>& calls,
                                const std::vector<std::string>& other) {
  const std::size_t n = calls.size();
  const std::size_t m = other.size();
  // common[i][j]: the longest common run of calls[i..] and other[j..].
  std::vector<std::vector<std::size_t>> common(n + 1, std::vector<std::size_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      common[i][j] = calls[i] == other[j] ? common[i + 1][j + 1] + 1
                                          : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  // Calls start as unshared and are cleared when matched: x, x against x gives false, true.
  std::vector<bool> onlyHere(n, true);
  for (std::size_t i = 0, j = 0; i < n && j < m;) {
    if (calls[i] == other[j]) {
      onlyHere[i++] = false;
      ++j;
    } else if (common[i + 1][j] >= common[i][j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  return onlyHere;
}

RunComparison CompareRuns(const std::string& scenario, const RunRecording& a,
                          const RunRecording& b) {
  RunComparison comparison;
  comparison.scenario = scenario;
  comparison.a = &a;
  comparison.b = &b;
  const std::size_t cycles = std::max(a.cycles.size(), b.cycles.size());
  for (std::size_t i = 0; i < cycles; ++i) {
    comparison.cycles.push_back(CompareCycle(a, b, i));
    if (!comparison.cycles.back().differs) continue;
    ++comparison.differing;
    if (!comparison.firstDifference) comparison.firstDifference = i;
  }
  return comparison;
}

}  // namespace aihost
