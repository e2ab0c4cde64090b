// Two recordings of the same scenario, one per plug-in, compared cycle by cycle: a cycle differs
// when its callback calls or its edit texts differ, or when only one run reached it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/trace/RunRecording.h"

namespace aihost {

struct ComparedCycle {
  int number = 0;
  int line = 0;
  std::string note;
  // Either side is empty when that run ended before the cycle.
  std::optional<RecordedCycle> a;
  std::optional<RecordedCycle> b;
  bool differs = false;
};

struct RunComparison {
  std::string scenario;
  const RunRecording* a = nullptr;
  const RunRecording* b = nullptr;
  std::vector<ComparedCycle> cycles;
  std::optional<std::size_t> firstDifference;  // index into cycles
  int differing = 0;
};

// For each of `calls`, whether it lies outside the longest common run of calls the two sides
// share (in order), which is what the side-by-side views mark.
std::vector<bool> CallsOnlyHere(const std::vector<std::string>& calls,
                                const std::vector<std::string>& other);

// `a` and `b` must outlive the result.
RunComparison CompareRuns(const std::string& scenario, const RunRecording& a,
                          const RunRecording& b);

}  // namespace aihost
