// `ai-host run --report`: a trace that writes the run as one HTML page as it goes, with the pitch
// of each cycle, the host's plan as it changes, and the host calls. The page holds the plan at
// the start and each cycle's change, and rebuilds a cycle's plan in the browser, so that the page
// and the memory it takes to write it grow with the cycles and their changes, not with the
// cycles times the plan.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "host/trace/Trace.h"
#include "host/trace/TraceValue.h"

namespace aihost {

class HtmlReport : public Trace {
 public:
  // Writes the page to `out` as the run goes: each cycle when it ends.
  explicit HtmlReport(std::ostream& out) : out_(out) {}

  void Begin(const Scenario& scenario, const std::string& plugin) override;
  void CycleBegin(const Cycle& cycle) override;
  void Sent(const SentMessage& sent) override;
  void Called(const CallDescription& call, const SentMessage& during) override;
  void CycleEnd(const CycleReport& report) override;
  void End(const RunSummary& summary) override;

  // The run ended early; the page says why and keeps the cycle it ended in.
  void Fail(const std::string& message);

  // Writes the rest of the page (the summary or the error, and the page's end); the stream's
  // state says whether every write succeeded.
  void Finish();

 private:
  // Appends an event to the open cycle, or to the start's or the end's events.
  void AddEvent(const TraceValue& event);
  // Writes the page up to its cycle list, once: the run and the events before the first cycle.
  void StartCycles();
  // Writes the open cycle with the fields that CycleEnd or Fail add.
  void CloseCycle(TraceFields fields);

  std::ostream& out_;
  // What is not yet written, as page-ready JSON text: a value per slot of every call of a long
  // match takes many times the memory of its text.
  std::string title_ = "ai-host run";
  TraceFields run_;
  bool cyclesStarted_ = false;
  bool firstCycle_ = true;
  std::optional<TraceFields> open_;  // the cycle begun and not yet ended
  std::string openEvents_;
  std::string startEvents_;
  std::string endEvents_;
  std::optional<TraceValue> summary_;
  std::optional<std::string> error_;
};

}  // namespace aihost
