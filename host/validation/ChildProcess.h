// Runs a piece of work in a child process, so that a crash or a hang in it is reported instead of
// ending the caller.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "host/validation/ValidationCheck.h"

namespace aihost {

// Forks; the child runs `work` and sends its outcome back through a pipe. The outcome is CRASH
// when the child dies by a signal or exits without reporting, TIMEOUT (after killing it) when it
// has not finished within `timeout`; either detail ends with the note of what was in flight
// (InFlight.h), when the work noted something. The child's standard output goes to standard error,
// so that what a plug-in prints cannot mix into the caller's report.
CheckOutcome RunInChildProcess(const std::function<CheckOutcome()>& work,
                               std::chrono::milliseconds timeout);

}  // namespace aihost
