// The fixed script of edit texts that host-check plays against the host's plan, one planning
// request after another, and the comparison of the plan text of each next request with the plan
// the host must then have.
//
// Each step is an operation on the host's plan, done on the plug-in's own CActionPlan holding the
// plan as the host sent it: the plan's edit log gives the edit text, written exactly as a plug-in
// writes it, and the plan's skills afterwards are the plan the host must send next. A step whose
// plan is too short to run (after a host got an earlier step wrong) is preceded by single
// "insert -1" edits; a plan text that cannot be read is answered with a lone "clear". Each such
// repair costs a request; a step that cannot be brought about in a few is failed as not run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "CheckReport.h"
#include "PlanValue.h"

namespace hostcheck {

struct StepOutcome {
  std::string check;
  Verdict verdict = Verdict::NotRun;
  std::string reason;
};

// The step names, in the order they run.
std::vector<const char*> PlanStepNames();

class PlanScript {
 public:
  // Takes the plan text of this request (nullopt when the host gave none), appends the outcome
  // of the step the previous edit text made, and returns the edit text to send now (empty when
  // the script is done).
  std::string NextEdit(const std::optional<std::string>& planText,
                       std::vector<StepOutcome>& outcomes);

  // Every step has run and been compared.
  bool Done() const;

 private:
  struct Expectation {
    std::string check;  // empty for a repair edit, which is not a check
    PlanValue plan;
  };

  void Compare(const PlanReading& reading, const std::optional<std::string>& planText,
               std::vector<StepOutcome>& outcomes);
  // Counts one repair request for the current step; when it has had too many, fails the step as
  // not run, moves on and returns false.
  bool MayRepair(const std::string& why, std::vector<StepOutcome>& outcomes);
  std::string Run(const PlanValue& plan);
  std::string Grow(const PlanValue& plan);

  std::size_t next_ = 0;
  int repairs_ = 0;
  std::optional<Expectation> pending_;
};

}  // namespace hostcheck
