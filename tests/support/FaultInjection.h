// Allocation-failure injection for tests.
//
// The test binary replaces the global operator new and delete (every form) and interposes the C
// library's realloc, through which the plug-in's pointer arrays are allocated. A plug-in loaded
// with dlopen resolves both to the executable's definitions, so the same switches reach it.
//
// Counting starts when a failure is armed: allocation number `n` (1-based, counted from arming)
// fails, once (transient) or together with every later one (persistent). The tests drive the
// plug-in from one thread; the switches are plain data and not meant for concurrent use.
#pragma once

#include <cstddef>

namespace faultinjection {

enum class Mode { Transient, Persistent };

void Arm(long failAt, Mode mode);
void Disarm();
// Allocations counted since the last Arm (operator new of any form and realloc).
long AllocationsSinceArm();
// Whether at least one failure has been injected since the last Arm.
bool Injected();

// Records the byte sizes requested from realloc (the pointer-array allocations) while on.
void StartRecordingResizes();
void StopRecordingResizes();
std::size_t RecordedResizeCount();
std::size_t RecordedResizeBytes(std::size_t index);

// Arms on construction and disarms on destruction.
class ScopedFailure {
 public:
  ScopedFailure(long failAt, Mode mode) { Arm(failAt, mode); }
  ScopedFailure(const ScopedFailure&) = delete;
  ScopedFailure& operator=(const ScopedFailure&) = delete;
  ~ScopedFailure() { Disarm(); }
};

}  // namespace faultinjection
