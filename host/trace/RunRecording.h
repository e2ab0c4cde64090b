// A trace that keeps, cycle by cycle, what a plug-in did in terms two runs can be compared in:
// each callback call on one line and each edit text. `ai-host compare` records a scenario once
// per plug-in this way.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/trace/Trace.h"

namespace aihost {

struct RecordedCycle {
  int number = 0;
  int line = 0;
  std::string note;
  std::vector<std::string> calls;      // as the text trace shows them (CallText)
  std::vector<std::string> editTexts;  // quoted, with "applied" or why it was rejected
  std::string hostPlan;                // after the cycle; empty when the cycle did not end
};

class RunRecording : public Trace {
 public:
  void Begin(const Scenario& scenario, const std::string& plugin) override;
  void CycleBegin(const Cycle& cycle) override;
  void Sent(const SentMessage&) override {}
  void Called(const CallDescription& call, const SentMessage& during) override;
  void CycleEnd(const CycleReport& report) override;
  void End(const RunSummary&) override {}

  std::string plugin;
  std::vector<RecordedCycle> cycles;  // a cycle is kept from its start, so a failed one is too
  std::optional<std::string> error;   // set by the caller when the run ended early
};

}  // namespace aihost
