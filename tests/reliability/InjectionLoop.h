// The frame of every injection loop: run a request with allocation n failing, for n = 1, 2, ...
// until a run injects no failure, and compare what the host saw with what a clean run predicts.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "host/session/RecordingHost.h"
#include "reliability/PausedHost.h"
#include "support/BuiltPlugins.h"
#include "support/FaultInjection.h"
#include "support/SeenCall.h"

namespace faultinjection {

inline const char* ModeName(Mode mode) {
  return mode == Mode::Transient ? "transient" : "persistent";
}

// Shown in test names and failure messages instead of the enum's bytes.
inline void PrintTo(Mode mode, std::ostream* out) { *out << ModeName(mode); }

}  // namespace faultinjection

namespace reliability {

using faultinjection::Mode;
using faultinjection::ModeName;

using aitest::SeenCall;

// The test's own bookkeeping is paused like the host's, so that it is neither failed nor tracked.
inline std::vector<SeenCall> SeenCalls(const aihost::RecordingHost& host) {
  faultinjection::ScopedPause pause;
  return aitest::SeenCallsOf(host);
}

// What a request does when nothing fails: its host calls, and how many allocations the plug-in
// had made before each of them.
struct CleanRun {
  std::vector<SeenCall> calls;
  std::vector<long> allocationsBefore;
  long allocations = 0;

  // A run whose allocation n fails makes exactly the calls that came before that allocation.
  std::vector<SeenCall> CallsBeforeFailureAt(long n) const {
    std::vector<SeenCall> made;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (allocationsBefore[i] < n) made.push_back(calls[i]);
    }
    return made;
  }
};

// Runs `request` with the counter armed but never failing, to learn its calls and allocations.
template <typename Request>
CleanRun RunClean(aihost::RecordingHost& host, Request request) {
  host.ClearCalls();
  ForgetAllocationsBeforeCalls();
  faultinjection::Arm(LONG_MAX, Mode::Transient);
  request();
  faultinjection::Disarm();
  faultinjection::ScopedPause pause;
  CleanRun run;
  run.allocations = faultinjection::AllocationsSinceArm();
  run.calls = SeenCalls(host);
  run.allocationsBefore = AllocationsBeforeCalls();
  return run;
}

struct ArmedRun {
  bool injected = false;
  std::vector<SeenCall> calls;
};

// Runs `request` with allocation n failing (and, when persistent, every later one).
template <typename Request>
ArmedRun RunArmed(aihost::RecordingHost& host, long n, Mode mode, Request request) {
  host.ClearCalls();
  ForgetAllocationsBeforeCalls();
  bool injected = false;
  {
    faultinjection::ScopedFailure failure(n, mode);
    request();
    injected = faultinjection::Injected();
  }
  faultinjection::ScopedPause pause;
  ArmedRun run;
  run.injected = injected;
  run.calls = SeenCalls(host);
  host.ClearCalls();
  return run;
}

// Calls attempt(n) for n = 1, 2, ... until it reports that no failure was injected, and returns
// the number of allocation points covered (the last n that failed). A request that never stops
// allocating fails the test instead of looping on.
template <typename Attempt>
long LoopUntilNoFailure(Attempt attempt, long limit = 200000) {
  for (long n = 1; n <= limit; ++n) {
    const bool injected = attempt(n);
    if (testing::Test::HasFailure()) return n;  // one failing run tells it all
    if (!injected) return n - 1;
  }
  ADD_FAILURE() << "still injecting after " << limit << " allocations";
  return limit;
}

// Ends the live-block tracking of one run and checks that the run left no block behind, where
// the platform can count them (elsewhere LeakSanitizer and valgrind do). `failingAt` is the
// allocation the run failed at, for the message; 0 for a run in which nothing failed. Nothing is
// allocated before the tracking stops, so the check counts the run's blocks alone.
inline void StopTrackingAndExpectNothingLeft(long failingAt) {
  faultinjection::StopTracking();
  if (!faultinjection::LiveTrackingAvailable()) return;
  EXPECT_FALSE(faultinjection::TrackingOverflowed());
  EXPECT_EQ(faultinjection::LiveTrackedBlocks(), 0)
      << "left behind" << (failingAt > 0 ? ", failing at allocation " : "")
      << (failingAt > 0 ? std::to_string(failingAt) : "");
}

// Test names for loops over (plug-in, mode): "lstest_once_transient".
template <typename Param>
std::string PluginModeName(const testing::TestParamInfo<Param>& info) {
  return TestNameOf(std::get<0>(info.param).configuration) + "_" +
         ModeName(std::get<1>(info.param));
}

// The number of allocation points a loop covered, in the test's output and its XML record.
inline void ReportPoints(const std::string& loop, long points) {
  testing::Test::RecordProperty("allocation_points", std::to_string(points));
  std::cout << "[ points   ] " << loop << ": " << points << " allocation points\n";
}

}  // namespace reliability
