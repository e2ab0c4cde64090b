// The fixed script of edit texts that host-check plays against the host's plan, one planning
// request after another, and the comparison of the plan text of each next request with the plan
// the host must then have.
//
// The host's plan text is read by the host plan library's strict reader (host/plan), the one the
// host plan library and ai-host read plans with. Each step is an operation on the host's plan,
// done on the plug-in's own CActionPlan holding the plan as the host sent it: the plan's edit log
// gives the edit text, written exactly as a plug-in writes it, and the plan's skills afterwards are
// the plan the host must send next. A step whose plan is too short to run (after a host got an
// earlier step wrong) is preceded by single "insert -1" edits; a plan text that cannot be read is
// answered with a lone "clear". Each such repair costs a request; a step that cannot be brought
// about in a few is failed as not run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "VerdictTable.h"
#include "host/plan/HostPlan.h"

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
  // Takes the plan text of this request (nullopt when it could not be copied; the empty text for
  // the empty plan, NULL included), appends the outcome of the step the previous edit text made
  // (after a WARN of plan-text for a text not in the canonical form), and returns the edit text
  // to send now (empty when the script is done).
  std::string NextEdit(const std::optional<std::string>& planText,
                       std::vector<StepOutcome>& outcomes);

  // Every step has run and been compared.
  bool Done() const;
  // The planning requests a host that applies every edit right still needs for the script to be
  // done, from where it stands: each step, the repairs the plan's length calls for, and the
  // request that reads the plan after the last step.
  int RequestsLeft() const;

 private:
  struct Expectation {
    std::string check;  // empty for a repair edit, which is not a check
    aihost::HostPlan plan;
  };
  struct Reading;

  void NoteForm(const aihost::HostPlan& plan, const std::string& planText,
                std::vector<StepOutcome>& outcomes);
  void Compare(const Reading& reading, const std::optional<std::string>& planText,
               std::vector<StepOutcome>& outcomes);
  // Counts one repair request for the current step; when it has had too many, fails the step as
  // not run, moves on and returns false.
  bool MayRepair(const std::string& why, std::vector<StepOutcome>& outcomes);
  std::string Run(const aihost::HostPlan& plan);
  std::string Grow(const aihost::HostPlan& plan);

  std::size_t next_ = 0;
  int repairs_ = 0;
  std::optional<Expectation> pending_;
  // The plan as the host last sent it (empty when its text could not be read).
  aihost::HostPlan lastRead_;
};

}  // namespace hostcheck
