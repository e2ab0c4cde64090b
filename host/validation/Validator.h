// Selects protocol checks by name and runs them, each in a child process of its own (several at
// a time) or, for a debugger, in this process. On POSIX a child is forked; on Windows it is this
// program started again for one check (RunNamedCheckHere is what it runs).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/validation/ValidationCheck.h"

namespace aihost {

// A selection that names no check, or selects none; the message says how to fix it.
class SelectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The checks whose names match an `include` pattern (every check when there is none) and no
// `exclude` pattern. Patterns are shell wildcards ("hostile-*"). A pattern that matches no check
// at all, or a selection of nothing, raises SelectionError.
std::vector<const ValidationCheck*> SelectChecks(const std::vector<std::string>& include,
                                                 const std::vector<std::string>& exclude);

// One check's outcome: the check and what it ended in.
struct CheckOutcome {
  const ValidationCheck* check = nullptr;
  CheckVerdict verdict;
};

struct RunSettings {
  bool inProcess = false;
  std::chrono::milliseconds timeout{10000};
  // Child processes at the same time (1 to kInFlightSlots); not used in this process.
  std::size_t jobs = 1;
};

// Runs the checks and reports each, in the order given, as soon as it and those before it are
// done. The detail of a randomised check that did not pass names the seed to rerun it with.
std::vector<CheckOutcome> RunChecks(const std::vector<const ValidationCheck*>& checks,
                                    const CheckContext& context, const RunSettings& settings,
                                    const std::function<void(const CheckOutcome&)>& onReport);

// PASS or SKIP.
bool Passed(const CheckVerdict& verdict);
// Whether the check's result decides the run when the checks up to level `decisive` do.
bool Decides(const ValidationCheck& check, CheckLevel decisive);
// Whether every check that decides the run (see Decides) passed or was skipped.
bool Passed(const std::vector<CheckOutcome>& outcomes, CheckLevel decisive);

// Why the library at `path` cannot be validated at all, in one line ("PATH: cannot load: ...",
// "PATH: no IPCProcessMsg exported ...", "PATH: loading and starting it crashed: ..."), or empty
// when it loads, has the entry point and survives IPC_MSG_INIT and IPC_MSG_DESTROY. It runs the
// way the checks do: in a child process (with the checks' timeout), unless `settings` say in this
// process. A library that cannot be loaded, or crashes or hangs as it starts, is one error, not
// a failure (or a timeout) of every check.
std::string LoadProblem(const std::string& path, const RunSettings& settings);

// The name RunNamedCheckHere takes for loading, starting and ending the library (LoadProblem's
// step), which no check has.
constexpr const char* kLoadAndStart = "(load-and-start)";

// Runs the check named `name`, or kLoadAndStart, in this process: what a child program runs on
// Windows. FAIL when no check has the name.
CheckVerdict RunNamedCheckHere(const std::string& name, const CheckContext& context);

// The command that runs one check again alone, in the calling process, for a debugger:
// `ai-host validate LIB --include NAME --seed N --in-process` (LIB quoted for a POSIX shell where
// it needs quotes), with `--level robustness` for a robustness check, so that its exit status
// tells its result.
std::string RerunCommand(const std::string& plugin, const ValidationCheck& check,
                         std::uint64_t seed);

}  // namespace aihost
