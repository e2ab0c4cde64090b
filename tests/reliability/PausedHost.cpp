/*
 * Keeps one allocation count per host call in a shared vector, which must be cleared before each
 * run to line up with its calls.
 */
#include "reliability/PausedHost.h"

#include "host/session/RecordingHost.h"
#include "support/FaultInjection.h"

namespace reliability {
namespace {

std::vector<long> allocationsBeforeCalls;

}  // namespace

void PausedHostCallback(int message, const void* inputs, const void* outputs) {
  const long before = faultinjection::AllocationsSinceArm();
  // Precedes push_back, whose growth could otherwise be failed or tracked as the plug-in's.
  faultinjection::ScopedPause pause;
  allocationsBeforeCalls.push_back(before);
  aihost::RecordingHost::Callback(message, inputs, outputs);
}

const std::vector<long>& AllocationsBeforeCalls() { return allocationsBeforeCalls; }

void ForgetAllocationsBeforeCalls() { allocationsBeforeCalls.clear(); }

}  // namespace reliability
