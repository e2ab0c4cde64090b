// Where host-check stops a failure: any exception, the host's or its own, ends the work it
// interrupted and goes no further, except the forced unwind with which glibc ends a thread
// (pthread_exit, cancellation). That one must pass, through host-check as through the plug-in
// (src/plugin/IPCProcessMsg.cpp): a catch-all that drops it aborts the process.
#pragma once

#if defined(__GLIBC__) && defined(__GLIBCXX__) && !defined(_WIN32)
#include <cxxabi.h>
#define HOSTCHECK_PASS_FORCED_UNWIND 1
// The forced unwind carries no C++ object, so the handler's reference is bound to none: that is
// how the runtime hands it over, and the null-reference check is off for this one function.
#define HOSTCHECK_FORCED_UNWIND_HANDLER __attribute__((no_sanitize("null")))
#else
#define HOSTCHECK_FORCED_UNWIND_HANDLER
#endif

namespace hostcheck {

// Runs `work`; on any failure but a thread's forced unwind runs `onFailure` inside the handler
// (so that it may rethrow to look at the exception) and returns normally.
template <typename Work, typename OnFailure>
HOSTCHECK_FORCED_UNWIND_HANDLER void StopFailures(Work&& work, OnFailure&& onFailure) {
  try {
    work();
#if defined(HOSTCHECK_PASS_FORCED_UNWIND)
  } catch (abi::__forced_unwind&) {
    throw;  // a host thread ending inside its callback: let it end
#endif
  } catch (...) {
    onFailure();
  }
}

template <typename Work>
void StopFailures(Work&& work) {
  StopFailures(work, [] {});
}

}  // namespace hostcheck
