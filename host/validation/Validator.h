// Selects protocol checks by name and runs them, each in a child process of its own or, for a
// debugger, in this process. POSIX only (shell patterns, fork): on Windows, where the library is
// built without it, RunCheckHere (ValidationCheck.h) runs a check in the calling process.
#pragma once

#include <chrono>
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

struct CheckOutcome {
  const ValidationCheck* check = nullptr;
  CheckVerdict verdict;
};

struct RunSettings {
  bool inProcess = false;
  std::chrono::milliseconds timeout{10000};
};

// Runs the checks in order and outcomes each as soon as it is done. The detail of a randomised
// check that did not pass names the seed to rerun it with.
std::vector<CheckOutcome> RunChecks(const std::vector<const ValidationCheck*>& checks,
                                   const CheckContext& context, const RunSettings& settings,
                                   const std::function<void(const CheckOutcome&)>& onReport);

bool Passed(const std::vector<CheckOutcome>& outcomes);

// Why the library at `path` cannot be validated at all, in one line ("PATH: cannot load: ...",
// "PATH: no IPCProcessMsg exported ..."), or empty when it loads and has the entry point. It is
// loaded the way the checks load it: in a child process, unless `settings` say in this process.
// A library that cannot be loaded is one error, not a failure of every check.
std::string LoadProblem(const std::string& path, const RunSettings& settings);

// The command that runs one check again alone, in the calling process, for a debugger:
// `ai-host validate LIB --include NAME --seed N --in-process` (LIB quoted for a POSIX shell where
// it needs quotes).
std::string RerunCommand(const std::string& plugin, const ValidationCheck& check,
                         std::uint64_t seed);

}  // namespace aihost
