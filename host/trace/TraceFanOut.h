// One trace that passes every event on to several, in order: the trace on the terminal and
// the report beside it.
#pragma once

#include <string>
#include <vector>

#include "host/trace/Trace.h"

namespace aihost {

class TraceFanOut : public Trace {
 public:
  explicit TraceFanOut(std::vector<Trace*> traces) : traces_(std::move(traces)) {}

  void Begin(const Scenario& scenario, const std::string& plugin) override {
    for (Trace* trace : traces_) trace->Begin(scenario, plugin);
  }
  void CycleBegin(const Cycle& cycle) override {
    for (Trace* trace : traces_) trace->CycleBegin(cycle);
  }
  void Sent(const SentMessage& sent) override {
    for (Trace* trace : traces_) trace->Sent(sent);
  }
  void Called(const CallDescription& call, const SentMessage& during) override {
    for (Trace* trace : traces_) trace->Called(call, during);
  }
  void CycleEnd(const CycleReport& report) override {
    for (Trace* trace : traces_) trace->CycleEnd(report);
  }
  void End(const RunSummary& summary) override {
    for (Trace* trace : traces_) trace->End(summary);
  }

 private:
  std::vector<Trace*> traces_;
};

}  // namespace aihost
