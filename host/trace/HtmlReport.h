// `ai-host run --report`: a trace that keeps the whole run and writes it as one HTML page, with
// the pitch of each cycle, the host's plan before and after as a diff, and the host calls.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/trace/Trace.h"
#include "host/trace/TraceValue.h"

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

  // The page: the template with the run embedded as JSON.
  std::string Page() const;

 private:
  // Appends an event to the open cycle, or to the start's or the end's events.
  void AddEvent(const TraceValue& event);
  // Closes the open cycle with the fields that CycleEnd or Fail add.
  void CloseCycle(TraceFields fields);

  // Kept as page-ready JSON text rather than as values: a value per slot of every call of a
  // long match takes many times the memory of its text.
  std::string scenarioFile_;
  TraceFields run_;
  HostPlan plan_;                    // the host's plan as far as the report has seen it
  std::optional<TraceFields> open_;  // the cycle begun and not yet ended
  std::string openEvents_;
  std::string cycles_;  // JSON objects joined by ","
  std::string startEvents_;
  std::string endEvents_;
  std::optional<TraceValue> summary_;
  std::optional<std::string> error_;
};

}  // namespace aihost
