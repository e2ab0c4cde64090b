// The protocol checks of `ai-host validate`: named checks that hold for every plug-in of this
// protocol, whichever planning step it has.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace aihost {

enum class CheckResult { Pass, Fail, Crash, Timeout, Skip };

const char* CheckResultName(CheckResult result);

// What a check, or any work run like one, ended in.
struct CheckVerdict {
  CheckResult result = CheckResult::Pass;
  std::string detail;  // why it did not pass
};

struct CheckContext {
  std::string pluginPath;
  std::uint64_t seed = 0;
};

// Thrown by a check that found a fault; the message says what the plug-in did.
class CheckFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by a check that cannot run on this plug-in or platform.
class CheckSkipped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline void Require(bool holds, const std::string& failure) {
  if (!holds) throw CheckFailure(failure);
}

// What a check holds a plug-in to. The contract is what the protocol asks of every plug-in,
// toward a host that keeps every rule of its own; a plug-in that keeps it gets SUCCESS.
// Robustness is what becomes of the plug-in when a host breaks one of the host's rules (calls back
// in, sends a plan text outside the grammar, answers more entries than it announced): surviving
// that is a promise a plug-in may make, not a rule of the protocol, so by default a robustness
// check is reported without failing the run.
enum class CheckLevel { Contract, Robustness };

const char* CheckLevelName(CheckLevel level);

struct ValidationCheck {
  const char* name;         // kebab-case
  const char* description;  // one line
  bool randomised;          // draws from the seed
  void (*run)(const CheckContext& context);
  CheckLevel level = CheckLevel::Contract;
};

// Every check, in the order they run.
const std::vector<ValidationCheck>& ValidationChecks();

// The groups that make up the list, one file each.
std::vector<ValidationCheck> ExportChecks();
std::vector<ValidationCheck> LoadTimeChecks();
std::vector<ValidationCheck> LifecycleChecks();
std::vector<ValidationCheck> PlanRequestChecks();
std::vector<ValidationCheck> ReleasedPlanTextChecks();
std::vector<ValidationCheck> PluginWorldRefreshChecks();
std::vector<ValidationCheck> AcceptedPlanTextChecks();
std::vector<ValidationCheck> HostileHostChecks();
std::vector<ValidationCheck> ReentryChecks();
std::vector<ValidationCheck> HeapChecks();

// How many cycles the heap checks run: a warm-up, then blocks of cycles, every one of which must
// grow the heap for a FAIL. validate runs these; a fuzzer, whose plug-in spends its input in the
// first few cycles and keeps the protocol after that, sets a few.
struct HeapCheckCycles {
  int warmUp = 50;
  int blocks = 3;
  int perBlock = 150;
};
void SetHeapCheckCycles(const HeapCheckCycles& cycles);

// Runs a check in this process: PASS, FAIL (a CheckFailure, or any other exception, which the
// detail names) or SKIP.
CheckVerdict RunCheckHere(const ValidationCheck& check, const CheckContext& context);

}  // namespace aihost
