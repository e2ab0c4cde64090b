// Allocation-failure injection for tests.
//
// The test binary replaces the global operator new and delete (every form) and interposes the C
// library's realloc, through which the plug-in's pointer arrays are allocated. A plug-in loaded
// with dlopen resolves both to the executable's definitions, so the same switches reach it.
//
// On Windows a plug-in DLL carries its own C++ runtime (it is linked -static) and calls the C
// library through its own import table, so neither replacement reaches it: the tests that inject
// through a loaded plug-in load its test build there, whose allocation functions forward to this
// program's (AllocationHooks.h, and the program exports them), so the same switches reach it.
//
// Counting starts when a failure is armed: allocation number `n` (1-based, counted from arming)
// fails, once (transient) or together with every later one (persistent). The tests drive the
// plug-in from one thread; the switches are plain data and not meant for concurrent use.
//
// Pausing: while paused, allocations are neither counted, failed nor tracked. A test host pauses
// while it answers a callback, so that only the plug-in's own allocations are under test and the
// host's bookkeeping (records of the calls) never fails or shows up as a leak.
//
// Live tracking: in builds without AddressSanitizer the C library's free is interposed as well,
// and every block allocated while tracking is on (operator new of any form, or realloc) is kept
// in a table until it is freed. A count back at 0 after a request shows that the request left
// nothing behind. AddressSanitizer owns malloc and free in its builds and finds leaks with
// LeakSanitizer instead, so tracking is not available there.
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

// Pauses nest: allocations are under test again once every Pause has been resumed.
void Pause();
void Resume();

// Whether this build can track live blocks (false under AddressSanitizer).
bool LiveTrackingAvailable();
// Empties the table and tracks every block allocated from now on.
void StartTracking();
// Stops adding blocks; freeing a block that is still in the table removes it as before.
void StopTracking();
// Blocks allocated while tracking that have not been freed yet.
long LiveTrackedBlocks();
// Whether `block` is one of them: the start of a block allocated while tracking and not freed.
bool IsLiveTrackedBlock(const void* block);
// True when more blocks were live at once than the table holds; the count is then unreliable.
bool TrackingOverflowed();

// Arms on construction and disarms on destruction.
class ScopedFailure {
 public:
  ScopedFailure(long failAt, Mode mode) { Arm(failAt, mode); }
  ScopedFailure(const ScopedFailure&) = delete;
  ScopedFailure& operator=(const ScopedFailure&) = delete;
  ~ScopedFailure() { Disarm(); }
};

class ScopedPause {
 public:
  ScopedPause() { Pause(); }
  ScopedPause(const ScopedPause&) = delete;
  ScopedPause& operator=(const ScopedPause&) = delete;
  ~ScopedPause() { Resume(); }
};

}  // namespace faultinjection
