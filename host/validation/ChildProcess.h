// Runs pieces of work in child processes, so that a crash or a hang in one is reported instead of
// ending the caller. POSIX: the children come from host/system/ForkedChild.h, and are watched
// here with poll. Windows has no fork: a child there is this program started again to run one
// named check (host/system/ChildProgram.h, ChildProcessWindows.cpp).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/validation/ValidationCheck.h"

namespace aihost {

#ifdef _WIN32

// Runs each named check (or kLoadAndStart) in a child program of its own: this program again, as
// `PROGRAM validate PLUGIN --child-check NAME --seed N`, up to `jobs` at a time, and hands each
// verdict to `onVerdict` with its index, in order, as RunInChildProcesses does. The outcome is
// CRASH when the child ends by an exception or exits without reporting, TIMEOUT when it has not
// ended within `timeout`: then it is ended through its process handle.
void RunInChildPrograms(const std::vector<std::string>& names, const CheckContext& context,
                        std::size_t jobs, std::chrono::milliseconds timeout,
                        const std::function<void(std::size_t, CheckVerdict)>& onVerdict);

// The child's end: runs `work` with this process's standard output moved to standard error (for
// this program and for a library it loads afterwards) and writes the verdict to the standard
// output the parent reads. Returns the exit status.
int ReportToParent(const std::function<CheckVerdict()>& work);

#else

// Forks; the child runs `work` and sends its outcome back through a pipe. The outcome is CRASH
// when the child dies by a signal or exits without reporting, TIMEOUT (after killing it) when it
// has not finished within `timeout`; either detail ends with the note of what was in flight
// (InFlight.h), when the work noted something. The child's standard output goes to standard error,
// so that what a plug-in prints cannot mix into the caller's report.
CheckVerdict RunInChildProcess(const std::function<CheckVerdict()>& work,
                               std::chrono::milliseconds timeout);

// Runs each piece of work as RunInChildProcess does, in up to `jobs` child processes at the same
// time (1 to kInFlightSlots), and hands each verdict to `onVerdict` with the index of its work,
// in the order of `work`: each as soon as it and every one before it are done.
void RunInChildProcesses(const std::vector<std::function<CheckVerdict()> >& work, std::size_t jobs,
                         std::chrono::milliseconds timeout,
                         const std::function<void(std::size_t, CheckVerdict)>& onVerdict);

#endif

}  // namespace aihost
