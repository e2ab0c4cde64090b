// `ai-host validate --memcheck`: the selected checks once more, each alone in a process of its
// own that runs under valgrind's memcheck, so that a memory error or a leak that does not crash
// (a read of freed memory, an uninitialised value, a block never freed) fails the check too.
// POSIX: valgrind runs this very program (`ai-host validate LIB --include NAME --seed N
// --in-process`) and its exit status tells the outcome.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "host/validation/ValidationCheck.h"

namespace aihost {

// The valgrind program on PATH, or empty when it is not installed (always on Windows, where
// valgrind does not run).
std::string FindValgrind();

// Why --memcheck cannot run when FindValgrind found nothing: "not installed", or (Windows) "not
// available on Windows".
std::string ValgrindMissing();

// Runs one check under valgrind: PASS or SKIP as the check itself says, FAIL when the check
// fails or valgrind reports an error (its report goes to standard error), CRASH when the process
// dies by a signal, TIMEOUT (after killing it) past `timeout`.
CheckVerdict RunUnderValgrind(const std::string& valgrind, const std::string& plugin,
                              const ValidationCheck& check, std::uint64_t seed,
                              std::chrono::milliseconds timeout);

}  // namespace aihost
