// `ai-host run --report`: a trace that keeps the whole run and writes it as one HTML page, with
// the pitch of each cycle, the host's plan before and after as a diff, and the host calls.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/Trace.h"
#include "host/TraceValue.h"

namespace aihost {

class HtmlReport : public Trace {
 public:
  void Begin(const Scenario& scenario, const std::string& plugin) override;
  void CycleBegin(const Cycle& cycle) override;
  void Sent(const SentMessage& sent) override;
  void Called(const CallDescription& call, const SentMessage& during) override;
  void CycleEnd(const CycleReport& report) override;
  void End(const RunSummary& summary) override;

  // The run ended early; the page says why and keeps the cycle it ended in.
  void Fail(const std::string& message);

  std::string Page() const;

 private:
  struct OpenCycle {
    TraceFields fields;
    std::vector<TraceValue> events;
  };
  std::vector<TraceValue>& Events();

  std::string scenarioFile_;
  TraceFields run_;
  HostPlan plan_;  // the host's plan as far as the report has seen it
  std::optional<OpenCycle> open_;
  std::vector<TraceValue> cycles_;
  std::vector<TraceValue> startEvents_;
  std::vector<TraceValue> endEvents_;
  std::optional<TraceValue> summary_;
  std::optional<std::string> error_;
};

}  // namespace aihost
